// What the console needs of the machine it runs on: the keyboard, the standard streams when they
// are redirected, the bell and the terminal that shows the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key.hpp"
#include "console/screen.hpp"
#include "core/runtime_failure.hpp"

namespace talmeron {

struct ConsoleFlags {
    bool input_is_console = true;
    bool output_is_console = true;
};

class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;

    // The first key waiting in the keyboard buffer, taken off it; none when no key waits.
    virtual std::optional<Key> take_key() = 0;
    // The keyboard has gone for good (the terminal hung up): no key will come again.
    virtual bool keyboard_closed() const = 0;
    // Returns when a key or a keyboard request is waiting, or after the limit.
    virtual void wait_for_key(std::chrono::milliseconds limit) = 0;
    // Returns when a keyboard request arrives or the keyboard closes, or after the limit, however
    // many keys wait: the wait of a pause, which holds still with keys typed before it waiting.
    // A device whose wait_for_key never returns early for waiting keys may keep this default.
    virtual void wait_for_request(std::chrono::milliseconds limit) { wait_for_key(limit); }
    // The next byte of a redirected standard input; none at its end.
    virtual std::optional<std::uint8_t> read_input_byte() = 0;
    // Bytes for a redirected standard output; a failed write is ignored.
    virtual void write_output(std::string_view bytes) = 0;
    virtual void beep() = 0;
    // Printer echo: the bytes go to the standard printer; a failed write raises the device's
    // run-time failure at `site`, the step that wrote.
    virtual void print(std::string_view bytes, const FailureSite& site) = 0;
    // A flush point: the terminal is brought up to date with the screen model.
    virtual void present(const ScreenModel& screen) = 0;
};

} // namespace talmeron

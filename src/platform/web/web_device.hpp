// The console's device in a browser page: the screen drawn into the page's grid of cells, keys
// from the page's keyboard events through the keyboard watcher into a keyboard buffer, printer
// echo into the page's printer panel. The waits hand control back to the browser (Asyncify), so
// the program's own code runs as it does on a terminal.
#pragma once

#include <deque>

#include "console/console_device.hpp"
#include "console/key_event.hpp"
#include "console/run_state.hpp"

namespace talmeron {

class WebDevice final : public ConsoleDevice {
public:
    explicit WebDevice(RunState& run_state) : run_state_(run_state) {}

    // A key event from the page, on its way through the keyboard watcher into the buffer; a
    // waiting program wakes up.
    void deliver(const KeyEvent& event);

    std::optional<Key> take_key() override;
    bool keyboard_closed() const override { return false; }
    void wait_for_key(std::chrono::milliseconds limit) override;
    // The page's standard streams are always the console.
    std::optional<std::uint8_t> read_input_byte() override { return std::nullopt; }
    void write_output(std::string_view) override {}
    void beep() override;
    void print(std::string_view bytes, const FailureSite&) override; // the page never fails
    void present(const ScreenModel& screen) override;

private:
    // The pause and printer echo, which the page shows beside the screen. Echo switches when
    // the program takes its request; keys arrive only while the program waits, so a request
    // seen pending at a wait and gone at the next has been taken.
    void tell_indicators();

    RunState& run_state_;
    std::deque<Key> keys_;
    bool echo_requested_ = false;
    bool echoing_ = false;
    bool told_paused_ = false;
    bool told_echoing_ = false;
};

} // namespace talmeron

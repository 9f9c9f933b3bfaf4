// The console's device on a real terminal: the input thread that decodes keys into the keyboard
// buffer, the renderer at flush points, and the standard streams when redirected.
#pragma once

#include <atomic>
#include <thread>

#include "console/console_device.hpp"
#include "terminal/key_decoder.hpp"
#include "platform/posix/keyboard_buffer.hpp"
#include "console/run_state.hpp"
#include "terminal/screen_renderer.hpp"
#include "platform/posix/printer.hpp"
#include "platform/posix/tty.hpp"

namespace talmeron {

class TerminalDevice final : public ConsoleDevice {
public:
    TerminalDevice(Tty& tty, RunState& run_state, RenderOptions render_options,
                   std::string printer_path);
    ~TerminalDevice() override;

    // The terminal given back: input thread stopped, the last screen left in place with the
    // cursor below it, modes restored.
    void restore();

    std::optional<Key> take_key() override;
    bool keyboard_closed() const override { return keyboard_closed_; }
    void wait_for_key(std::chrono::milliseconds limit) override;
    std::optional<std::uint8_t> read_input_byte() override;
    void write_output(std::string_view bytes) override;
    void beep() override;
    void print(std::string_view bytes) override;
    void present(const ScreenModel& screen) override;

private:
    void read_keys();
    void deliver(const std::vector<KeyEvent>& events);
    void answer(TerminalReply reply);

    Tty& tty_;
    RunState& run_state_;
    ScreenRenderer renderer_;
    KeyboardBuffer keyboard_;
    KeyDecoder decoder_;
    int wake_pipe_[2] = {-1, -1};
    std::atomic<bool> repaint_{false};
    std::atomic<bool> keyboard_closed_{false};
    // The keyboard protocol probe: asked at start, answered (or not) while the program runs.
    bool probed_ = false;
    std::atomic<bool> probe_answered_{false};
    std::atomic<bool> flags_pushed_{false};
    Printer printer_;
    const ScreenModel* last_screen_ = nullptr;
    std::thread input_thread_;
    bool restored_ = false;
};

} // namespace talmeron

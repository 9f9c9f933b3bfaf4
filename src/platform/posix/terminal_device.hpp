// The console's device on a real terminal: the input thread that decodes keys into the keyboard
// buffer, the renderer at flush points, and the standard streams when redirected. The program's
// thread is the only one that writes to the terminal: the input thread posts what it needs written
// (a beep, the keyboard flags) and wakes it.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "console/console_device.hpp"
#include "console/run_state.hpp"
#include "platform/posix/keyboard_buffer.hpp"
#include "platform/posix/printer.hpp"
#include "platform/posix/tty.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/screen_renderer.hpp"

namespace talmeron {

struct PrinterSetting {
    std::string path;
    bool named = false; // by the user, rather than the default device
};

class TerminalDevice final : public ConsoleDevice {
public:
    TerminalDevice(Tty& tty, RunState& run_state, RenderOptions render_options,
                   PrinterSetting printer);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes the terminal: the signal handlers first, then raw mode, the wake-up pipe, the input
    // thread and the keyboard queries. A pipe or thread that cannot be had throws std::bad_alloc,
    // the start-up failure "Out of memory"; the terminal is in raw mode by then, for the report.
    void take_terminal();
    // The terminal given back: every wait done while it is still raw, the input thread stopped,
    // the last screen left in place with the cursor below it, the modes restored.
    void restore();

    std::optional<Key> take_key() override;
    // A failed input thread is reported first, at the next wait.
    bool keyboard_closed() const override { return keyboard_closed_ && !input_failed_; }
    void wait_for_key(std::chrono::milliseconds limit) override;
    void wait_for_request(std::chrono::milliseconds limit) override;
    std::optional<std::uint8_t> read_input_byte() override;
    void write_output(std::string_view bytes) override;
    void beep() override;
    void print(std::string_view bytes, const FailureSite& site) override;
    void present(const ScreenModel& screen) override;

private:
    void read_keys();
    void deliver(const std::vector<KeyEvent>& events);
    void answer(TerminalReply reply);
    // What the input thread posted, done on the program's thread; a repaint it asked for.
    void serve_posts();
    void write_terminal(std::string_view bytes);
    void take_break_while_printing();

    Tty& tty_;
    RunState& run_state_;
    ScreenRenderer renderer_;
    KeyboardBuffer keyboard_;
    KeyDecoder decoder_;
    Printer printer_;
    const ScreenModel* last_screen_ = nullptr;
    int wake_pipe_[2] = {-1, -1};
    bool taken_ = false;
    bool restored_ = false;
    bool bracketed_paste_ = false;
    // The keyboard protocol probe: asked at start, answered (or not) while the program runs.
    bool probed_ = false;
    bool flags_pushed_ = false;
    std::atomic<bool> probe_answered_{false};
    // Posted by the input thread.
    std::atomic<bool> repaint_{false};
    std::atomic<bool> keyboard_closed_{false};
    std::atomic<bool> flags_wanted_{false};
    std::atomic<int> beeps_wanted_{0};
    std::atomic<bool> input_failed_{false};
    std::thread input_thread_;
};

} // namespace talmeron

// The console's device on a real terminal: the input thread that decodes keys into the keyboard
// buffer, the renderer at flush points, and the standard streams when redirected. The program's
// thread is the only one that writes to the terminal: the input thread posts what needs writing
// (beeps, the terminal's replies to the keyboard probe) and wakes it.
#pragma once

#include <atomic>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/console_device.hpp"
#include "console/run_state.hpp"
#include "platform/posix/keyboard_buffer.hpp"
#include "platform/posix/printer.hpp"
#include "platform/posix/tty.hpp"
#include "terminal/key_decoder.hpp"
#include "terminal/keyboard_probe.hpp"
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

    // Takes the terminal (the signal handlers are in place by then): raw mode, the wake-up pipe
    // and the input thread. The keyboard set-up and its queries follow the first frame, and so
    // does the reading of the locale's character set when that frame is ASCII alone; the input
    // thread decodes no key before the character set is known. A pipe or thread that cannot be
    // had throws std::bad_alloc, the start-up failure "Out of memory"; the terminal is in raw
    // mode by then, for the report.
    void take_terminal();
    // What a printer that is not ready asks every few milliseconds while it waits: the keyboard
    // requests, as any check does (a break ends the wait by throwing).
    void check_requests_while_printing(std::function<void()> check) {
        check_requests_ = std::move(check);
    }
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
    // The locale's character set for the glyphs and the keys, read once.
    void learn_character_set();
    void deliver(const std::vector<KeyEvent>& events);
    // What the input thread posted, done on the program's thread; a repaint it asked for.
    void serve_posts();
    // The replies posted so far, taken by the probe; returns the bytes it answers with.
    std::string take_replies();
    void write_terminal(std::string_view bytes);
    void record_last_text(const ScreenModel& screen);
    void take_requests_while_printing();

    Tty& tty_;
    RunState& run_state_;
    ScreenRenderer renderer_;
    KeyboardBuffer keyboard_;
    KeyDecoder decoder_;
    Printer printer_;
    std::function<void()> check_requests_;
    const ScreenModel* last_screen_ = nullptr;
    int wake_pipe_[2] = {-1, -1};
    bool taken_ = false;
    bool restored_ = false;
    bool keyboard_set_up_ = false;
    KeyboardProbe probe_; // the program's thread's alone
    // Posted by the input thread.
    std::mutex replies_mutex_;
    std::vector<TerminalReply> replies_;
    std::atomic<bool> repaint_{false};
    std::atomic<bool> keyboard_closed_{false};
    std::atomic<std::size_t> beeps_wanted_{0};
    std::atomic<bool> input_failed_{false};
    bool character_set_known_ = false;
    std::latch character_set_read_{1}; // the input thread's start
    std::thread input_thread_;
};

} // namespace talmeron

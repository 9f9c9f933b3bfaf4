#include "platform/posix/terminal_device.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "console/keyboard_watcher.hpp"
#include "platform/posix/signals.hpp"

namespace talmeron {

namespace {

// How long the input thread waits for the rest of a sequence before an Esc is taken alone.
constexpr int escape_time_out_ms = 40;

} // namespace

TerminalDevice::TerminalDevice(Tty& tty, RunState& run_state, RenderOptions render_options,
                               std::string printer_path)
    : tty_(tty), run_state_(run_state), renderer_(render_options), decoder_(render_options.utf8),
      printer_(std::move(printer_path)) {
    if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe_[0] = wake_pipe_[1] = -1;
    }
    tty_.enter_raw_mode();
    signals::install({
        .screen_fd = tty_.screen_fd(),
        .mode_fd = tty_.mode_fd(),
        .saved_modes = tty_.saved_modes(),
        .raw_modes = tty_.raw_modes(),
        .keyboard_setup = tty_.input_is_console(),
        .linux_console = render_options.linux_console,
        .wake_fd = wake_pipe_[1],
        .run_state = &run_state_,
    });
    if (tty_.input_is_console()) {
        // Pasted text comes bracketed, so that none of it is taken for a key's sequence. The
        // keyboard protocol query is followed by a device attributes request, which every
        // terminal answers: an answer to the first before the second means the protocol is there.
        Tty::write_all(tty_.screen_fd(), "\x1b[?2004h\x1b[?u\x1b[c");
        probed_ = true;
        input_thread_ = std::thread([this] { read_keys(); });
    }
}

TerminalDevice::~TerminalDevice() {
    restore();
    for (int fd : wake_pipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TerminalDevice::restore() {
    if (restored_) {
        return;
    }
    restored_ = true;
    // A late answer to the start-up queries must not spill into the shell: give it a moment.
    for (int waited = 0; probed_ && !probe_answered_ && waited < 20; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    signals::uninstall();
    keyboard_.close();
    if (input_thread_.joinable()) {
        const char quit = 'q';
        Tty::write_all(wake_pipe_[1], std::string_view(&quit, 1));
        input_thread_.join();
    }
    if (flags_pushed_) {
        Tty::write_all(tty_.screen_fd(), "\x1b[<u"); // the keyboard flags popped
    }
    if (tty_.input_is_console()) {
        Tty::write_all(tty_.screen_fd(), "\x1b[?2004l");
    }
    if (last_screen_ != nullptr && tty_.has_screen()) {
        Tty::write_all(tty_.screen_fd(), renderer_.restore(*last_screen_));
    }
    tty_.restore_modes();
}

std::optional<Key> TerminalDevice::take_key() {
    return keyboard_.take();
}

void TerminalDevice::wait_for_key(std::chrono::milliseconds limit) {
    if (repaint_.exchange(false) && last_screen_ != nullptr) {
        renderer_.invalidate();
        present(*last_screen_);
    }
    keyboard_.wait(limit);
}

std::optional<std::uint8_t> TerminalDevice::read_input_byte() {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t count = read(tty_.input_fd(), &byte, 1);
        if (count == 1) {
            return byte;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        return std::nullopt;
    }
}

void TerminalDevice::write_output(std::string_view bytes) {
    Tty::write_all(1, bytes);
}

void TerminalDevice::beep() {
    Tty::write_all(tty_.screen_fd(), "\a");
}

void TerminalDevice::print(std::string_view bytes) {
    printer_.write(bytes);
}

void TerminalDevice::answer(TerminalReply reply) {
    if (reply == TerminalReply::keyboard_flags && !flags_pushed_) {
        // Disambiguate (1), event types (2), all keys as escape codes (8) and the text they type
        // (16): Ctrl+Break, Pause, Ctrl+PrtSc, the lock keys and releases reach the watcher,
        // and typed text does not depend on the keyboard layout.
        Tty::write_all(tty_.screen_fd(), "\x1b[>27u");
        flags_pushed_ = true;
        signals::set_keyboard_flags_pushed(true);
    } else if (reply == TerminalReply::device_attributes) {
        probe_answered_ = true;
    }
}

void TerminalDevice::present(const ScreenModel& screen) {
    last_screen_ = &screen;
    if (!tty_.has_screen()) {
        return;
    }
    const TerminalSize size = tty_.size();
    Tty::write_all(tty_.screen_fd(), renderer_.render(screen, size.columns, size.rows));
    signals::set_cursor_row(std::min(screen.row() + (screen.column() > 1 ? 1 : 0),
                                     std::min(screen.height(), size.rows)));
}

void TerminalDevice::deliver(const std::vector<KeyEvent>& events) {
    std::vector<Key> keys;
    bool requested = false;
    for (const KeyEvent& event : events) {
        if (event.reply != TerminalReply::none) {
            answer(event.reply);
            continue;
        }
        const WatchResult watched = watch_key(event, run_state_.paused.load());
        requested =
            requested || watched.request_break || watched.request_pause || watched.request_echo;
        if (!apply_watch(watched, run_state_)) {
            continue;
        }
        if (event.refused) {
            beep();
        } else if (event.has_key && event.action != KeyAction::release) {
            keys.push_back(event.key);
        }
    }
    keyboard_.push_all(keys);
    if (requested) {
        keyboard_.notify();
    }
}

void TerminalDevice::read_keys() {
    std::vector<KeyEvent> events;
    char bytes[4096];
    for (;;) {
        pollfd fds[2] = {{tty_.input_fd(), POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        const int ready = poll(fds, 2, decoder_.waiting() ? escape_time_out_ms : -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            keyboard_closed_ = true;
            keyboard_.notify();
            return;
        }
        events.clear();
        if (ready == 0) {
            decoder_.time_out(events);
            deliver(events);
            continue;
        }
        if (fds[1].revents & POLLIN) {
            char wake[64];
            const ssize_t count = read(wake_pipe_[0], wake, sizeof wake);
            for (ssize_t i = 0; i < count; ++i) {
                if (wake[i] == 'q') {
                    return;
                }
                if (wake[i] == 'w') {
                    repaint_ = true;
                }
            }
            keyboard_.notify();
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t count = read(tty_.input_fd(), bytes, sizeof bytes);
            if (count <= 0) {
                if (count < 0 && errno == EINTR) {
                    continue;
                }
                keyboard_closed_ = true; // the terminal has gone
                keyboard_.notify();
                return;
            }
            decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), events);
            deliver(events);
        }
    }
}

} // namespace talmeron

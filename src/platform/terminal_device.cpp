/*
 * Runs the console on a terminal with two threads. The input thread polls the keyboard and a
 * wake-up pipe, decodes bytes into key events and puts the keys into the keyboard buffer, from
 * which the caller's thread takes them. Signal handlers write to the same pipe, so a resize
 * reaches the input thread, which only sets a flag; the drawing is done by the caller's thread in
 * wait_for_key. restore stops the input thread before it gives the terminal back.
 */
#include "platform/terminal_device.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/signals.hpp"

namespace talmeron {

namespace {

// How long the input thread waits for the rest of a sequence before an Esc is taken alone.
constexpr int escape_time_out_ms = 40;

} // namespace

TerminalDevice::TerminalDevice(Tty& tty, RunState& run_state, RenderOptions render_options)
    : tty_(tty), run_state_(run_state), renderer_(render_options), decoder_(render_options.utf8) {
    // The pipe comes first because the signal handlers are given its write end and the input
    // thread polls its read end. Neither end blocks, so a handler that finds the pipe full returns
    // at once, and the bytes already there still wake the reader.
    if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe_[0] = wake_pipe_[1] = -1;
    }
    tty_.enter_raw_mode();
    signals::install(
        {tty_.screen_fd(), tty_.mode_fd(), tty_.saved_modes(), wake_pipe_[1], &run_state_});
    if (tty_.input_is_console()) {
        // Pasted text comes bracketed, so that none of it is taken for a key's sequence.
        Tty::write_all(tty_.screen_fd(), "\x1b[?2004h");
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
    // The destructor calls this again after an explicit restore; the second call does nothing.
    if (restored_) {
        return;
    }
    restored_ = true;
    signals::uninstall();
    keyboard_.close();
    if (input_thread_.joinable()) {
        const char quit = 'q';
        Tty::write_all(wake_pipe_[1], std::string_view(&quit, 1));
        // The input thread can beep on the terminal through deliver, so it has ended before the
        // last sequences are written and the modes change.
        input_thread_.join();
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
    // The flag is cleared even when no screen has been presented yet; the first present asks for
    // the current size anyway. A resize that comes during the wait below is drawn at the next
    // call.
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
        // End of input (a count of 0) and a read error look the same to the caller.
        return std::nullopt;
    }
}

void TerminalDevice::write_output(std::string_view bytes) {
    Tty::write_all(1, bytes);
}

void TerminalDevice::beep() {
    Tty::write_all(tty_.screen_fd(), "\a");
}

void TerminalDevice::present(const ScreenModel& screen) {
    // Only the address is kept, for the repaint and for restore, so the screen must stay alive
    // until another is presented or restore has run.
    last_screen_ = &screen;
    if (!tty_.has_screen()) {
        return;
    }
    const TerminalSize size = tty_.size();
    // The row given to the signal handlers next is the one below the text, within the window: row
    // 5, column 3 gives 6, while row 25 in a window of 24 rows gives 24.
    Tty::write_all(tty_.screen_fd(), renderer_.render(screen, size.columns, size.rows));
    signals::set_cursor_row(std::min(screen.row() + (screen.column() > 1 ? 1 : 0),
                                     std::min(screen.height(), size.rows)));
}

void TerminalDevice::deliver(const std::vector<KeyEvent>& events) {
    std::vector<Key> keys;
    for (const KeyEvent& event : events) {
        if (event.refused) {
            beep();
        } else if (event.has_key && event.action != KeyAction::release) {
            keys.push_back(event.key);
        }
    }
    keyboard_.push_all(keys);
}

void TerminalDevice::read_keys() {
    std::vector<KeyEvent> events;
    char bytes[4096];
    for (;;) {
        pollfd fds[2] = {{tty_.input_fd(), POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
        // The time-out applies only while the decoder holds an unfinished sequence, so a result of
        // 0 means that the rest did not come in time.
        const int ready = poll(fds, 2, decoder_.waiting() ? escape_time_out_ms : -1);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The vector is reused, and keys left from the last round would be delivered twice.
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
            // A 'b' needs no branch of its own: the handler has already set the pending break.
            keyboard_.notify();
        }
        // A hang-up or error is read too, so that the read reports the end and the thread leaves;
        // otherwise poll would return at once, over and over.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t count = read(tty_.input_fd(), bytes, sizeof bytes);
            if (count <= 0) {
                if (count < 0 && errno == EINTR) {
                    continue;
                }
                return; // the terminal has gone
            }
            decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), events);
            deliver(events);
        }
    }
}

} // namespace talmeron

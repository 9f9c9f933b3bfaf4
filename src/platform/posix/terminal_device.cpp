#include "platform/posix/terminal_device.hpp"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <system_error>
#include <unistd.h>

#include "console/keyboard_watcher.hpp"
#include "core/program_end.hpp"
#include "platform/posix/signals.hpp"
#include "terminal/terminal_sequences.hpp"

namespace talmeron {

namespace {

// How long the input thread waits for the rest of a sequence before an Esc is taken alone.
constexpr int escape_time_out_ms = 40;
// How long the way out waits, in raw mode, for a late answer to the start-up queries, so that it
// does not spill into the shell.
constexpr int late_answer_wait_ms = 200;

} // namespace

TerminalDevice::TerminalDevice(Tty& tty, RunState& run_state, RenderOptions render_options,
                               PrinterSetting printer)
    : tty_(tty), run_state_(run_state), renderer_(render_options), decoder_(render_options.utf8),
      printer_(std::move(printer.path), printer.named, [this] { take_break_while_printing(); }) {}

TerminalDevice::~TerminalDevice() {
    restore();
    for (int fd : wake_pipe_) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void TerminalDevice::take_terminal() {
    taken_ = true;
    signals::install(run_state_);
    {
        const signals::HoldOff hold;
        tty_.enter_raw_mode();
        signals::set_terminal({
            .screen_fd = tty_.screen_fd(),
            .mode_fd = tty_.mode_fd(),
            .saved_modes = tty_.saved_modes(),
            .raw_modes = tty_.raw_modes(),
            .keyboard_setup = tty_.input_is_console(),
            .linux_console = renderer_.options().linux_console,
        });
    }
    if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe_[0] = wake_pipe_[1] = -1;
        throw std::bad_alloc(); // no descriptors left: a machine without room for the program
    }
    signals::set_wake_fd(wake_pipe_[1]);
    if (!tty_.input_is_console()) {
        return;
    }
    {
        // The signals from outside go to the program's thread, where their handlers may write.
        const sigset_t held = signals::held_by_other_threads();
        sigset_t own;
        pthread_sigmask(SIG_BLOCK, &held, &own);
        try {
            input_thread_ = std::thread([this] { read_keys(); });
        } catch (const std::system_error&) {
            pthread_sigmask(SIG_SETMASK, &own, nullptr);
            throw std::bad_alloc();
        }
        pthread_sigmask(SIG_SETMASK, &own, nullptr);
    }
    // The keyboard protocol query is followed by a device attributes request, which every
    // terminal answers: an answer to the first before the second means the protocol is there.
    std::string set_up(sequence::bracketed_paste.set);
    set_up += sequence::keyboard_flags_query;
    set_up += sequence::device_attributes_query;
    write_terminal(set_up);
    bracketed_paste_ = true;
    probed_ = true;
}

void TerminalDevice::restore() {
    if (restored_ || !taken_) {
        return;
    }
    restored_ = true;
    signals::hold_off_for_the_end();
    for (int waited = 0;
         probed_ && !probe_answered_ && !keyboard_closed_ && waited < late_answer_wait_ms;
         waited += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    keyboard_.close();
    if (input_thread_.joinable()) {
        const char quit = 'q';
        Tty::write_all(wake_pipe_[1], std::string_view(&quit, 1));
        input_thread_.join();
    }
    if (tty_.has_screen()) {
        const LastText last =
            last_screen_ != nullptr ? renderer_.last_text(*last_screen_) : LastText{};
        char bytes[sequence::give_back_capacity];
        const std::size_t length = sequence::give_back(
            {
                .keyboard_flags_pushed = flags_pushed_,
                .bracketed_paste = bracketed_paste_,
                .linux_console = renderer_.options().linux_console,
                .last_row = last.row,
                .line_end = last.ends_within_row,
            },
            bytes, sizeof bytes);
        Tty::write_all(tty_.screen_fd(), std::string_view(bytes, length));
    }
    tty_.restore_modes();
    signals::terminal_given_back();
}

void TerminalDevice::write_terminal(std::string_view bytes) {
    const signals::HoldOff hold;
    Tty::write_all(tty_.screen_fd(), bytes);
}

void TerminalDevice::serve_posts() {
    if (input_failed_.exchange(false)) {
        throw std::bad_alloc(); // the input thread could not go on: reported as a failure is
    }
    std::string bytes;
    if (flags_wanted_.exchange(false) && !flags_pushed_) {
        bytes += sequence::keyboard_flags.set;
        flags_pushed_ = true;
        signals::set_keyboard_flags_pushed(true);
    }
    bytes.append(static_cast<std::size_t>(beeps_wanted_.exchange(0)), '\a');
    if (!bytes.empty()) {
        write_terminal(bytes);
    }
    if (repaint_.exchange(false) && last_screen_ != nullptr) {
        renderer_.invalidate();
        present(*last_screen_);
    }
}

std::optional<Key> TerminalDevice::take_key() {
    return keyboard_.take();
}

void TerminalDevice::wait_for_key(std::chrono::milliseconds limit) {
    serve_posts();
    keyboard_.wait(limit);
}

void TerminalDevice::wait_for_request(std::chrono::milliseconds limit) {
    serve_posts();
    if (!keyboard_closed_) {
        keyboard_.wait_for_notice(limit);
    }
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
    write_terminal("\a");
}

void TerminalDevice::print(std::string_view bytes, const FailureSite& site) {
    printer_.write(bytes, site);
}

// Ctrl+Break while the printer is not ready: the wait ends in the break, as it would at a check.
void TerminalDevice::take_break_while_printing() {
    if (run_state_.break_pending.exchange(false)) {
        run_state_.paused.store(false);
        interrupt_program();
    }
}

void TerminalDevice::present(const ScreenModel& screen) {
    last_screen_ = &screen;
    if (!tty_.has_screen()) {
        return;
    }
    const TerminalSize size = tty_.size();
    const std::string frame = renderer_.render(screen, size.columns, size.rows);
    const LastText last = renderer_.last_text(screen);
    const signals::HoldOff hold;
    Tty::write_all(tty_.screen_fd(), frame);
    signals::set_last_text(last.row, last.ends_within_row);
}

void TerminalDevice::answer(TerminalReply reply) {
    if (reply == TerminalReply::keyboard_flags) {
        flags_wanted_ = true;
    } else if (reply == TerminalReply::device_attributes) {
        probe_answered_ = true;
    }
}

void TerminalDevice::deliver(const std::vector<KeyEvent>& events) {
    std::vector<Key> keys;
    bool posted = false;
    for (const KeyEvent& event : events) {
        if (event.kind == KeyEvent::Kind::reply) {
            answer(event.reply);
            posted = true;
            continue;
        }
        const KeyArrival arrival = receive_key(event, run_state_);
        posted = posted || arrival.requested;
        if (arrival.beep) {
            ++beeps_wanted_;
            posted = true;
        }
        if (arrival.key) {
            keys.push_back(*arrival.key);
        }
    }
    keyboard_.push_all(keys);
    if (posted) {
        keyboard_.notify();
    }
}

void TerminalDevice::read_keys() {
    try {
        std::vector<KeyEvent> events;
        char bytes[4096];
        for (;;) {
            pollfd fds[2] = {{tty_.input_fd(), POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
            const int ready = poll(fds, 2, decoder_.waiting() ? escape_time_out_ms : -1);
            if (ready < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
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
                if (count < 0 && errno == EINTR) {
                    continue;
                }
                if (count <= 0) {
                    break; // the terminal has gone
                }
                decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), events);
                deliver(events);
            }
        }
    } catch (const std::exception&) {
        input_failed_ = true;
    }
    keyboard_closed_ = true;
    keyboard_.notify();
}

} // namespace talmeron

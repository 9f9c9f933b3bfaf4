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
#include "platform/posix/environment.hpp"
#include "platform/posix/signals.hpp"
#include "terminal/terminal_sequences.hpp"

namespace talmeron {

namespace {

// How long the input thread waits for the rest of a sequence before an Esc is taken alone.
constexpr int escape_time_out_ms = 40;
// How long the way out waits, in raw mode, for a late answer to the start-up queries, so that it
// does not spill into the shell.
constexpr auto late_answer_wait = std::chrono::milliseconds(200);

} // namespace

TerminalDevice::TerminalDevice(Tty& tty, RunState& run_state, RenderOptions render_options,
                               PrinterSetting printer)
    : tty_(tty), run_state_(run_state), renderer_(render_options), decoder_(render_options.utf8),
      printer_(std::move(printer.path), printer.named, [this] { take_requests_while_printing(); }) {
}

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
    signals::update_terminal([&](signals::TerminalRecord& record) {
        record.screen_fd = tty_.screen_fd();
        record.modes = tty_.mode_changes();
        record.linux_console = renderer_.options().linux_console;
    });
    signals::take_terminal();
    if (pipe2(wake_pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe_[0] = wake_pipe_[1] = -1;
        throw std::bad_alloc(); // no descriptors left: a machine without room for the program
    }
    signals::set_wake_fd(wake_pipe_[1]);
    if (!tty_.input_is_console()) {
        return;
    }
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

void TerminalDevice::restore() {
    if (restored_ || !taken_) {
        return;
    }
    restored_ = true;
    if (!character_set_known_) {
        character_set_known_ = true;
        character_set_read_.count_down(); // the thread goes on only to end
    }
    signals::hold_off_for_the_end();
    // A query's answer is never left to the shell.
    const auto give_up = std::chrono::steady_clock::now() + late_answer_wait;
    while (!keyboard_closed_ && std::chrono::steady_clock::now() < give_up) {
        take_replies(); // too late to push the flags: only the answer counts
        if (!probe_.awaiting_answer()) {
            break;
        }
        keyboard_.wait_for_notice(std::chrono::milliseconds(10));
    }
    keyboard_.close();
    if (input_thread_.joinable()) {
        signals::wake(signals::Wake::quit);
        input_thread_.join();
    }
    if (last_screen_ != nullptr) {
        record_last_text(*last_screen_);
    }
    signals::give_back_terminal();
}

// Never with the signals held off: a terminal that takes no bytes may keep this waiting, and a
// signal that ends the process must still end it. A sequence cut short by a handler's own bytes
// ends at their first Esc.
void TerminalDevice::write_terminal(std::string_view bytes) {
    Tty::write_all(tty_.screen_fd(), bytes);
}

std::string TerminalDevice::take_replies() {
    std::vector<TerminalReply> replies;
    {
        const std::lock_guard lock(replies_mutex_);
        replies.swap(replies_);
    }
    std::string bytes;
    for (const TerminalReply reply : replies) {
        bytes += probe_.take(reply);
    }
    return bytes;
}

void TerminalDevice::serve_posts() {
    if (input_failed_.exchange(false)) {
        throw std::bad_alloc(); // the input thread could not go on: reported as a failure is
    }
    std::string bytes = take_replies();
    if (probe_.flags_pushed() && !signals::terminal_record().keyboard_flags_pushed) {
        // Recorded before they are pushed: popped when they were not is harmless.
        signals::update_terminal(
            [](signals::TerminalRecord& record) { record.keyboard_flags_pushed = true; });
    }
    bytes.append(beeps_wanted_.exchange(0), '\a');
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

// While the printer is not ready: Ctrl+Break ends the wait in the break, as it would at a check,
// and a terminal that has hung up ends the program, as it does everywhere else.
void TerminalDevice::take_requests_while_printing() {
    if (check_requests_) {
        check_requests_();
    }
    if (keyboard_closed()) {
        end_program();
    }
}

void TerminalDevice::record_last_text(const ScreenModel& screen) {
    const LastText last = renderer_.last_text(screen);
    signals::update_terminal([&](signals::TerminalRecord& record) {
        record.last_row = last.row;
        record.line_end = last.ends_within_row;
    });
}

void TerminalDevice::learn_character_set() {
    if (character_set_known_) {
        return;
    }
    character_set_known_ = true;
    RenderOptions options = renderer_.options();
    read_character_set(options);
    renderer_.set_options(options);
    decoder_ = KeyDecoder(options.utf8);
    character_set_read_.count_down();
}

void TerminalDevice::present(const ScreenModel& screen) {
    last_screen_ = &screen;
    if (!tty_.has_screen()) {
        learn_character_set();
        return;
    }
    // A frame of ASCII alone is the same bytes in every character set: the locale's files are
    // read after it, so that they do not delay the first prompt.
    if (!character_set_known_ && !ScreenRenderer::ascii_alone(screen)) {
        learn_character_set();
    }
    const TerminalSize size = tty_.size();
    std::string bytes = renderer_.render(screen, size.columns, size.rows);
    record_last_text(screen);
    if (tty_.input_is_console() && !keyboard_set_up_) {
        // After the first frame, so that neither the set-up nor the probe's answer delays it.
        // A background job cannot read the answer: it is not asked.
        keyboard_set_up_ = true;
        signals::update_terminal(
            [](signals::TerminalRecord& record) { record.bracketed_paste = true; });
        bytes += sequence::bracketed_paste.set;
        if (tty_.keyboard_in_foreground()) {
            bytes += probe_.ask();
        }
    }
    write_terminal(bytes);
    learn_character_set();
}

void TerminalDevice::deliver(const std::vector<KeyEvent>& events) {
    std::vector<Key> keys;
    bool posted = false;
    for (const KeyEvent& event : events) {
        if (event.kind == KeyEvent::Kind::reply) {
            const std::lock_guard lock(replies_mutex_);
            replies_.push_back(event.reply);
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
    if (const std::size_t dropped = keyboard_.push_all(keys); dropped > 0) {
        beeps_wanted_ += dropped;
        posted = true;
    }
    if (posted) {
        keyboard_.notify();
    }
}

void TerminalDevice::read_keys() {
    character_set_read_.wait();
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
                    if (wake[i] == static_cast<char>(signals::Wake::quit)) {
                        return;
                    }
                    if (wake[i] == static_cast<char>(signals::Wake::repaint)) {
                        repaint_ = true;
                    }
                }
                keyboard_.notify();
            }
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t count = read(tty_.input_fd(), bytes, sizeof bytes);
                if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
                    continue; // EAGAIN: the terminal's open file was left non-blocking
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

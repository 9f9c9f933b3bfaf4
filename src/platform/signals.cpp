/*
 * Puts the terminal back when a signal ends the process, and turns an interrupt or a window resize
 * into one byte on a wake-up pipe. install fills the shared targets and arms the handlers; after
 * that the setters only store atomics that a handler may read at any moment. The ending handlers
 * go through give_back_terminal, and uninstall sets the flag that turns it off once an orderly
 * restore takes over.
 */
#include "platform/signals.hpp"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace talmeron::signals {

namespace {

Targets targets;
std::atomic<int> cursor_row{1};
std::atomic<bool> restored{false};
std::atomic<bool> flags_pushed{false};

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGABRT, SIGBUS, SIGFPE,  SIGILL};

void write_bytes(int fd, const char* bytes, std::size_t length) {
    while (length > 0 && fd >= 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written <= 0) {
            return;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Only async-signal-safe calls from here on.
void give_back_terminal() {
    if (restored.exchange(true)) {
        return;
    }
    // At most 43 bytes are added, with a ten-digit row, so the bound in add cuts no sequence
    // short.
    char bytes[64];
    std::size_t length = 0;
    auto add = [&](const char* text) {
        while (*text && length < sizeof bytes) {
            bytes[length++] = *text++;
        }
    };
    if (flags_pushed.load()) {
        add("\x1b[<u");
    }
    // Bracketed paste off; scroll region, attributes, cursor shape and visibility back; the
    // cursor below the text.
    add("\x1b[?2004l\x1b[r\x1b[0m\x1b[0 q\x1b[?25h\x1b[");
    char digits[12];
    int count = 0;
    // Digits come out last first: row 25 is stored as 5, 2 and sent reversed as 25.
    for (int row = cursor_row.load(); row > 0 && count < 11; row /= 10) {
        digits[count++] = static_cast<char>('0' + row % 10);
    }
    while (count > 0 && length < sizeof bytes) {
        bytes[length++] = digits[--count];
    }
    add("H");
    write_bytes(targets.screen_fd, bytes, length);
    if (targets.mode_fd >= 0) {
        tcsetattr(targets.mode_fd, TCSADRAIN, &targets.saved_modes);
    }
}

void on_ending_signal(int signal_number) {
    give_back_terminal();
    std::signal(signal_number, SIG_DFL);
    // The signal is blocked while its own handler runs, so the raised one arrives on return and
    // ends the process by the default action.
    raise(signal_number);
}

void on_interrupt(int) {
    const int saved_errno = errno;
    if (targets.run_state != nullptr) {
        // Set before the byte goes out, so that the thread it wakes finds the break pending.
        targets.run_state->break_pending.store(true);
    }
    const char wake = 'b';
    write_bytes(targets.wake_fd, &wake, 1);
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    const char wake = 'w';
    write_bytes(targets.wake_fd, &wake, 1);
    errno = saved_errno;
}

void set_handler(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

} // namespace

void install(const Targets& new_targets) {
    // The handlers read targets without a lock, so it is filled before the first one is armed.
    targets = new_targets;
    restored = false;
    std::signal(SIGPIPE, SIG_IGN);
    for (int signal_number : ending_signals) {
        set_handler(signal_number, on_ending_signal);
    }
    set_handler(SIGINT, on_interrupt);
    set_handler(SIGWINCH, on_resize);
}

void set_cursor_row(int row) {
    cursor_row.store(row);
}

void uninstall() {
    restored = true;
}

void set_keyboard_flags_pushed(bool pushed) {
    flags_pushed.store(pushed);
}

} // namespace talmeron::signals

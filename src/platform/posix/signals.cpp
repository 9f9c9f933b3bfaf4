#include "platform/posix/signals.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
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

// Keyboard flags popped, bracketed paste off, scroll region, attributes, cursor shape and
// visibility back, and the cursor below the text; then the terminal's own modes.
void give_back(bool flags) {
    char bytes[96];
    std::size_t length = 0;
    auto add = [&](const char* text) {
        while (*text && length < sizeof bytes) {
            bytes[length++] = *text++;
        }
    };
    if (flags) {
        add("\x1b[<u");
    }
    add("\x1b[?2004l\x1b[r\x1b[0m");
    add(targets.linux_console ? "\x1b[?0c" : "\x1b[0 q");
    add("\x1b[?25h\x1b[");
    char digits[12];
    int count = 0;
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

void give_back_terminal() {
    if (!restored.exchange(true)) {
        give_back(flags_pushed.load());
    }
}

void on_ending_signal(int signal_number) {
    give_back_terminal();
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

std::atomic<bool> stopped{false};

void set_handler(int signal_number, void (*handler)(int));

void wake(char reason) {
    write_bytes(targets.wake_fd, &reason, 1);
}

// Raw mode and the keyboard set-up again, and a full repaint, after the process was stopped.
void resume() {
    if (restored.load()) {
        return;
    }
    if (targets.mode_fd >= 0) {
        tcsetattr(targets.mode_fd, TCSADRAIN, &targets.raw_modes);
    }
    if (stopped.exchange(false) && targets.keyboard_setup) {
        write_bytes(targets.screen_fd, "\x1b[?2004h", 8);
        if (flags_pushed.load()) {
            write_bytes(targets.screen_fd, "\x1b[>27u", 7);
        }
    }
    wake('w');
}

void on_stop(int signal_number) {
    const int saved_errno = errno;
    if (!restored.load() && !stopped.exchange(true)) {
        give_back(flags_pushed.load());
    }
    std::signal(signal_number, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(signal_number); // stops here until continued
    set_handler(signal_number, on_stop);
    resume();
    errno = saved_errno;
}

void on_continue(int) {
    const int saved_errno = errno;
    resume();
    errno = saved_errno;
}

// SIGINT is Ctrl+Break, and the keyboard watcher's table applies: during a pause it ends the pause.
void on_interrupt(int) {
    const int saved_errno = errno;
    if (RunState* state = targets.run_state) {
        (state->paused.load() ? state->pause_pending : state->break_pending).store(true);
    }
    wake('b');
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    wake('w');
    errno = saved_errno;
}

// A signal the process was started with ignored (nohup, a background job) stays ignored.
bool started_ignored(int signal_number) {
    struct sigaction current {};
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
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
    targets = new_targets;
    restored = false;
    std::signal(SIGPIPE, SIG_IGN);
    for (int signal_number : ending_signals) {
        if (!started_ignored(signal_number)) {
            set_handler(signal_number, on_ending_signal);
        }
    }
    if (!started_ignored(SIGINT)) {
        set_handler(SIGINT, on_interrupt);
    }
    set_handler(SIGWINCH, on_resize);
    set_handler(SIGTSTP, on_stop);
    set_handler(SIGCONT, on_continue);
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

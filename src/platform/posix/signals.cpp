#include "platform/posix/signals.hpp"

#include <atomic>
#include <cerrno>
#include <initializer_list>
#include <pthread.h>
#include <string_view>
#include <unistd.h>

#include "platform/posix/tty.hpp"

namespace talmeron::signals {

namespace {

RunState* run_state = nullptr;
Terminal terminal;
int wake_fd = -1;
std::atomic<bool> flags_pushed{false};
std::atomic<int> last_row{0};
std::atomic<bool> last_line_end{false};
std::atomic<bool> given_back{false};
std::atomic<bool> stopped{false};

// Signals that end a process by default and come from outside it (another process, the kernel's
// limits and timers, the terminal's hang-up).
constexpr int outside_ending_signals[] = {
    SIGHUP,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// Those that a fault raises in the thread that made it.
constexpr int fault_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

template <typename Each>
void for_each_outside_ending_signal(Each each) {
    for (const int signal_number : outside_ending_signals) {
        each(signal_number);
    }
    // The real-time signals end the process by default too.
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        each(signal_number);
    }
}

sigset_t set_of(std::initializer_list<int> extra, bool outside_ending, bool faults) {
    sigset_t set;
    sigemptyset(&set);
    if (outside_ending) {
        for_each_outside_ending_signal([&](int signal_number) { sigaddset(&set, signal_number); });
    }
    if (faults) {
        for (const int signal_number : fault_signals) {
            sigaddset(&set, signal_number);
        }
    }
    for (const int signal_number : extra) {
        sigaddset(&set, signal_number);
    }
    return set;
}

// Only async-signal-safe calls from here on.

void give_back() {
    char bytes[sequence::give_back_capacity];
    const std::size_t length = sequence::give_back(
        {
            .keyboard_flags_pushed = flags_pushed.load(),
            .bracketed_paste = terminal.keyboard_setup,
            .linux_console = terminal.linux_console,
            .last_row = last_row.load(),
            .line_end = last_line_end.load(),
        },
        bytes, sizeof bytes);
    Tty::write_all(terminal.screen_fd, std::string_view(bytes, length));
    if (terminal.mode_fd >= 0) {
        tcsetattr(terminal.mode_fd, TCSADRAIN, &terminal.saved_modes);
    }
}

void on_ending_signal(int signal_number) {
    if (!given_back.exchange(true)) {
        give_back();
    }
    signal(signal_number, SIG_DFL);
    raise(signal_number); // delivered, and so the end, once this handler returns
}

void set_handler(int signal_number, void (*handler)(int));

void wake(char reason) {
    Tty::write_all(wake_fd, std::string_view(&reason, 1));
}

// Raw mode and the keyboard set-up again, and a full repaint, after the process was stopped.
void resume() {
    if (given_back.load()) {
        return;
    }
    if (terminal.mode_fd >= 0) {
        tcsetattr(terminal.mode_fd, TCSADRAIN, &terminal.raw_modes);
    }
    if (stopped.exchange(false) && terminal.keyboard_setup) {
        Tty::write_all(terminal.screen_fd, sequence::bracketed_paste.set);
        if (flags_pushed.load()) {
            Tty::write_all(terminal.screen_fd, sequence::keyboard_flags.set);
        }
    }
    wake('w');
}

void on_stop(int signal_number) {
    const int saved_errno = errno;
    if (!given_back.load() && !stopped.exchange(true)) {
        give_back();
    }
    signal(signal_number, SIG_DFL);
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
    if (run_state != nullptr) {
        (run_state->paused.load() ? run_state->pause_pending : run_state->break_pending)
            .store(true);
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
    // A handler that writes to the terminal is not cut by another one that does.
    action.sa_mask = set_of({SIGTSTP, SIGCONT}, true, false);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

void set_handler_unless_ignored(int signal_number, void (*handler)(int)) {
    if (!started_ignored(signal_number)) {
        set_handler(signal_number, handler);
    }
}

// Whatever the program's thread or a handler is doing to the terminal happens as one piece.
sigset_t writing_signals() {
    return set_of({SIGTSTP, SIGCONT}, true, true);
}

} // namespace

void install(RunState& state) {
    run_state = &state;
    given_back = false;
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    for_each_outside_ending_signal(
        [](int signal_number) { set_handler_unless_ignored(signal_number, on_ending_signal); });
    for (const int signal_number : fault_signals) {
        set_handler_unless_ignored(signal_number, on_ending_signal);
    }
    set_handler_unless_ignored(SIGINT, on_interrupt);
    set_handler(SIGWINCH, on_resize);
    set_handler_unless_ignored(SIGTSTP, on_stop);
    set_handler(SIGCONT, on_continue);
}

void set_terminal(const Terminal& new_terminal) {
    const HoldOff hold;
    terminal = new_terminal;
}

void set_wake_fd(int fd) {
    const HoldOff hold;
    wake_fd = fd;
}

void set_keyboard_flags_pushed(bool pushed) {
    flags_pushed.store(pushed);
}

void set_last_text(int row, bool line_end) {
    const HoldOff hold;
    last_row.store(row);
    last_line_end.store(line_end);
}

HoldOff::HoldOff() {
    const sigset_t held = writing_signals();
    pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

HoldOff::~HoldOff() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void hold_off_for_the_end() {
    const sigset_t held = set_of({SIGINT, SIGTSTP, SIGCONT, SIGWINCH}, true, false);
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void terminal_given_back() {
    given_back = true;
    // Typed after the end, the terminal's own keys reach a process that has finished: they must
    // not end it another way. Every other ending signal held off meanwhile ends it now.
    sigset_t ending = set_of({}, true, false);
    sigdelset(&ending, SIGQUIT);
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

sigset_t held_by_other_threads() {
    return set_of({SIGINT, SIGWINCH, SIGTSTP, SIGCONT}, true, false);
}

} // namespace talmeron::signals

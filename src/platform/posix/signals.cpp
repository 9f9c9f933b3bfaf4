#include "platform/posix/signals.hpp"

#include <atomic>
#include <cerrno>
#include <initializer_list>
#include <pthread.h>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

#include "terminal/terminal_sequences.hpp"

namespace talmeron::signals {

namespace {

RunState* run_state = nullptr;
TerminalRecord record;
int wake_fd = -1;
bool stops_ignored =
    false; // SIGTTOU ignored at start: the terminal's modes may be set from anywhere

// Whose the terminal is: not yet taken, the program's, given back by a stop (taken again on
// continue), given back for good.
enum Hold : int { not_yet, held, stopped, ended };
std::atomic<int> hold{not_yet};
std::atomic<bool> resuming{false};

// How long a handler waits for a terminal that takes no bytes before it gives up on them: the
// process ends or stops all the same.
constexpr int handler_patience_ms = 100;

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
// Every stop that a handler can see: the terminal's suspend key, and a background job's read or
// mode change (or any of them sent by kill).
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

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

// Whatever the program's thread or a handler changes of the terminal happens as one piece.
sigset_t writing_signals() {
    return set_of({SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}, true, true);
}

// Only async-signal-safe calls from here on.

// Signals blocked (or opened) for as long as this lives, in a handler as on the program's thread.
class Mask {
public:
    Mask(int how, const sigset_t& set) { pthread_sigmask(how, &set, &previous_); }
    ~Mask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

private:
    sigset_t previous_;
};

void write_give_back(int patience_ms) {
    winsize size{};
    const int rows = ioctl(record.screen_fd, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
    char bytes[sequence::give_back_capacity];
    const std::size_t length = sequence::give_back(
        {
            .keyboard_flags_pushed = record.keyboard_flags_pushed,
            .bracketed_paste = record.bracketed_paste,
            .linux_console = record.linux_console,
            .last_row = record.last_row,
            .line_end = record.line_end,
            .terminal_rows = rows,
        },
        bytes, sizeof bytes);
    Tty::write_all(record.screen_fd, std::string_view(bytes, length), patience_ms);
}

void set_modes(bool wanted) {
    // With SIGTTOU held off the kernel lets the modes change even from the background, so this
    // never stops the process.
    const Mask hold_stops(SIG_BLOCK, set_of({SIGTTOU}, true, false));
    for (std::size_t i = 0; i < record.modes.count; ++i) {
        const ModeChange& change = record.modes.changes[i];
        tcsetattr(change.fd, TCSANOW, wanted ? &change.wanted : &change.saved);
    }
}

// Before the modes are set: in the background the process stops, as any program that changes a
// terminal's modes there does, with the ending signals open, so that a SIGTERM or SIGHUP sent to
// the stopped job ends it. False when the terminal is not to be had.
bool wait_for_the_foreground() {
    if (record.modes.count == 0) {
        return true;
    }
    const int fd = record.modes.changes[0].fd;
    while (!stops_ignored && tcgetpgrp(fd) != getpgrp()) {
        const Mask open(SIG_UNBLOCK, set_of({SIGTTOU}, true, false));
        termios now{};
        if (tcgetattr(fd, &now) != 0) {
            return false;
        }
        // The kernel stops the process here until it is in the foreground; the modes it has
        // now are set again, so nothing changes yet.
        if (tcsetattr(fd, TCSANOW, &now) == 0) {
            break; // allowed from the background after all
        }
        if (errno != EINTR) {
            return false; // an orphaned job's terminal is not to be had
        }
    }
    return true;
}

void give_back(Hold next) {
    if (hold.load() != held) {
        return;
    }
    write_give_back(handler_patience_ms);
    set_modes(false);
    hold.store(next);
}

void wake_for(Wake reason) {
    const char byte = static_cast<char>(reason);
    Tty::write_all(wake_fd, std::string_view(&byte, 1), 0); // a full pipe is awake already
}

void on_ending_signal(int signal_number) {
    give_back(ended);
    signal(signal_number, SIG_DFL);
    raise(signal_number); // delivered, and so the end, once this handler returns
}

// Raw mode and the keyboard set-up again, and a full repaint, after the process was stopped.
void resume() {
    if (resuming.exchange(true)) {
        return; // continued inside its own resumption: the outer one finishes it
    }
    const int state = hold.load();
    if (state == stopped && wait_for_the_foreground()) {
        set_modes(true);
        if (record.bracketed_paste) {
            Tty::write_all(record.screen_fd, sequence::bracketed_paste.set, handler_patience_ms);
        }
        if (record.keyboard_flags_pushed) {
            Tty::write_all(record.screen_fd, sequence::keyboard_flags.set, handler_patience_ms);
        }
        hold.store(held);
    } else if (state == held && record.modes.count > 0 &&
               tcgetpgrp(record.modes.changes[0].fd) == getpgrp()) {
        // Stopped where no handler saw it: whoever ran meanwhile may have changed the modes.
        set_modes(true);
    }
    resuming.store(false);
    wake_for(Wake::repaint);
}

// The handler in place; the disposition it replaced in `previous`, when given.
void set_handler(int signal_number, void (*handler)(int), struct sigaction* previous = nullptr);

void on_stop(int signal_number) {
    const int saved_errno = errno;
    give_back(stopped);
    signal(signal_number, SIG_DFL);
    {
        // Stopped with the ending signals open: one sent meanwhile ends the process on continue.
        const Mask open(SIG_UNBLOCK, set_of({signal_number}, true, false));
        raise(signal_number); // stops here until continued
    }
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
    wake_for(Wake::request);
    errno = saved_errno;
}

void on_resize(int) {
    const int saved_errno = errno;
    wake_for(Wake::repaint);
    errno = saved_errno;
}

void set_handler(int signal_number, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    // A handler that writes to the terminal is not cut by another one that does.
    action.sa_mask = set_of({SIGTSTP, SIGCONT}, true, false);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, previous);
}

} // namespace

void install(RunState& state) {
    run_state = &state;
    hold = not_yet;
    // Every signal held off while the handlers go in, one call each: a handler that replaced a
    // disposition of ignore is taken out again before any signal gets through, and setting the
    // ignore back discards one that came meanwhile, as it would have been.
    sigset_t all;
    sigfillset(&all);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, &all, &mask);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    // A signal the process was started with ignored (nohup, a background job) stays ignored.
    const auto handle = [&](int signal_number, void (*handler)(int), bool unless_ignored) {
        struct sigaction previous {};
        set_handler(signal_number, handler, &previous);
        if (unless_ignored && previous.sa_handler == SIG_IGN) {
            sigaction(signal_number, &previous, nullptr);
            return false;
        }
        // A mask inherited from whoever started the process would hold it off for good.
        sigdelset(&mask, signal_number);
        return true;
    };
    for_each_outside_ending_signal(
        [&](int signal_number) { handle(signal_number, on_ending_signal, true); });
    for (const int signal_number : fault_signals) {
        handle(signal_number, on_ending_signal, true);
    }
    handle(SIGINT, on_interrupt, true);
    for (const int signal_number : stop_signals) {
        const bool handled = handle(signal_number, on_stop, true);
        if (signal_number == SIGTTOU) {
            stops_ignored = !handled;
        }
    }
    handle(SIGWINCH, on_resize, false);
    handle(SIGCONT, on_continue, false);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

TerminalRecord& terminal_record() {
    return record;
}

bool take_terminal() {
    const bool in_foreground = wait_for_the_foreground();
    const HoldOff hold_off;
    if (!in_foreground) {
        record.modes.count = 0; // drawn all the same, and given back without the modes
    }
    set_modes(true);
    hold.store(held);
    return in_foreground;
}

void set_wake_fd(int fd) {
    const HoldOff hold_off;
    wake_fd = fd;
}

void wake(Wake reason) {
    wake_for(reason);
}

HoldOff::HoldOff() {
    const sigset_t held_off = writing_signals();
    pthread_sigmask(SIG_BLOCK, &held_off, &previous_);
}

HoldOff::~HoldOff() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void hold_off_for_the_end() {
    const sigset_t held_off =
        set_of({SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH}, false, false);
    pthread_sigmask(SIG_BLOCK, &held_off, nullptr);
}

void give_back_terminal() {
    if (hold.load() == held) {
        write_give_back(-1);
    }
    const HoldOff hold_off;
    if (hold.load() == held) {
        set_modes(false);
    }
    hold.store(ended);
}

sigset_t held_by_other_threads() {
    return set_of({SIGINT, SIGWINCH, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT}, true, false);
}

} // namespace talmeron::signals

// Signals: a break request for SIGINT, a repaint for SIGWINCH; for every signal that ends a process
// by default the terminal given back first, then the end that signal brings; for every stop the
// terminal given back while stopped and taken again on continue. The module owns the one record of
// what the set-up did to the terminal, so that the handlers and the program's own way out give
// back the same. Handlers call write, poll and tcsetattr only, with bytes worked out beforehand.
#pragma once

#include <csignal>

#include "console/run_state.hpp"
#include "platform/posix/tty.hpp"

namespace talmeron::signals {

// What the set-up did to the terminal, and so what giving it back undoes.
struct TerminalRecord {
    int screen_fd = -1; // where the give-back bytes go
    ModeChanges modes;  // whose modes are changed, and how
    bool linux_console = false;
    bool bracketed_paste = false; // set again on continue, with the flags once pushed
    bool keyboard_flags_pushed = false;
    // Where the last text ends (updated at every flush point); row 0 before the first.
    int last_row = 0;
    bool line_end = false;
};

// First of all, before anything else the process does: the handlers, then the signals they
// handle unblocked, whatever mask the process was started with. Signals that the process was
// started with ignored (nohup, a background job) stay ignored; SIGPIPE and SIGXFSZ are ignored,
// so that a write to a closed pipe or beyond the file size limit only fails.
void install(RunState& run_state);

// The record changed in one piece: `change` runs while the signals are held off, so a handler
// never sees half of it.
template <typename Change>
void update_terminal(Change change);
TerminalRecord& terminal_record(); // for update_terminal; read freely on the program's thread

// The modes the record names, taken on the program's thread. In the background the process stops
// first, as any program does that sets a terminal's modes there, with the ending signals open;
// false when its modes cannot be had (an orphaned background job): the screen is drawn and given
// back all the same.
bool take_terminal();
void set_wake_fd(int fd);

// What the input thread's wake pipe is told.
enum class Wake : char { repaint = 'w', request = 'b', quit = 'q' };
void wake(Wake reason);

// The signals whose handlers write to the terminal, held off for as long as this lives: only
// around changes of the record and of the modes, never around a write that may wait.
class HoldOff {
public:
    HoldOff();
    ~HoldOff();
    HoldOff(const HoldOff&) = delete;
    HoldOff& operator=(const HoldOff&) = delete;

private:
    sigset_t previous_;
};

// The process gives the terminal back itself and then ends: from here on the terminal's own
// interrupt, quit and suspend keys (live again once the modes are back), stops and repaints are
// held off until the process has ended; a signal that ends it still does, at once.
void hold_off_for_the_end();
// The terminal given back for good by the program's thread: the bytes written (waiting for the
// terminal with the ending signals open), then the modes.
void give_back_terminal();

// The signals that the input thread holds off for good, so that they reach the program's thread:
// all but the faults, which belong to the thread that caused them.
sigset_t held_by_other_threads();

template <typename Change>
void update_terminal(Change change) {
    const HoldOff hold;
    change(terminal_record());
}

} // namespace talmeron::signals

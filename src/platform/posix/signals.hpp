// Signals: a break request for SIGINT, a repaint for SIGWINCH; for every signal that ends a process
// by default the terminal given back first, then the end that signal brings; for a stop from
// outside the terminal given back while stopped and taken again on continue. Handlers call write
// and tcsetattr only, with bytes worked out beforehand.
#pragma once

#include <csignal>
#include <termios.h>

#include "console/run_state.hpp"
#include "terminal/terminal_sequences.hpp"

namespace talmeron::signals {

// The terminal the handlers give back.
struct Terminal {
    int screen_fd = -1; // where the give-back bytes go
    int mode_fd = -1;   // whose modes go back; -1 while they are not changed
    termios saved_modes{};
    termios raw_modes{};
    bool keyboard_setup =
        false; // bracketed paste (and the flags, once pushed) set again on continue
    bool linux_console = false;
};

// The handlers, before the terminal is changed at all. Signals that the process was started with
// ignored (nohup, a background job) stay ignored; SIGPIPE and SIGXFSZ are ignored, so that a write
// to a closed pipe or beyond the file size limit only fails.
void install(RunState& run_state);
// Each of these is recorded while the signals are held off, so a handler never sees half of it.
void set_terminal(const Terminal& terminal);
void set_wake_fd(int fd);
void set_keyboard_flags_pushed(bool pushed);
// Updated at every flush point: where the last text ends.
void set_last_text(int row, bool line_end);

// The signals whose handlers write to the terminal, held off for as long as this lives, so that
// their bytes never land inside a sequence that the program's thread is writing.
class HoldOff {
public:
    HoldOff();
    ~HoldOff();
    HoldOff(const HoldOff&) = delete;
    HoldOff& operator=(const HoldOff&) = delete;

private:
    sigset_t previous_;
};

// The process gives the terminal back itself and then ends: from here on the ending signals are
// held off until the terminal is given back, and the terminal's own interrupt, quit and suspend
// keys (live again once the modes are back) until the process has ended.
void hold_off_for_the_end();
// The terminal is the shell's again: a signal held off meanwhile now ends the process as it
// would any other, without writing to the terminal.
void terminal_given_back();

// The signals that the input thread holds off for good, so that they reach the program's thread:
// all but the faults, which belong to the thread that caused them.
sigset_t held_by_other_threads();

} // namespace talmeron::signals

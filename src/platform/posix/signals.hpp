// Signals: a break request for SIGINT, a repaint for SIGWINCH, for the signals that end the process
// the terminal given back first, and for a stop from outside the terminal given back while stopped
// and taken again on continue (write and tcsetattr only, the bytes worked out beforehand).
#pragma once

#include <atomic>
#include <termios.h>

#include "console/run_state.hpp"

namespace talmeron::signals {

struct Targets {
    int screen_fd = -1; // where the restoring bytes go
    int mode_fd = -1;   // whose modes go back
    termios saved_modes{};
    termios raw_modes{};
    bool keyboard_setup =
        false; // bracketed paste (and the keyboard flags) to set again on continue
    bool linux_console = false;
    int wake_fd = -1; // the input thread's wake-up pipe
    RunState* run_state = nullptr;
};

// The bytes a dying process writes to give the terminal back, the cursor put on `cursor_row`.
void install(const Targets& targets);
// Updated after every flush point: the row below the last text.
void set_cursor_row(int row);
// Whether the keyboard protocol's flags are pushed, to be popped on the way out.
void set_keyboard_flags_pushed(bool pushed);
// The process is about to restore the terminal itself: the handlers only die from now on.
void uninstall();

} // namespace talmeron::signals

// The program's ends never return to their caller: each is an exception that the frame catches
// around the dialogue and carries to the way out, so that the terminal is restored on every path.
#pragma once

namespace talmeron {

struct ProgramEnding {};      // the normal end: the answer "N", or the end of a redirected input
struct ProgramInterrupted {}; // the break: Ctrl+C or Ctrl+Break
struct ProgramExit {          // leaving the process with this status, the console restored
    int status;
};

[[noreturn]] inline void end_program() {
    throw ProgramEnding{};
}
[[noreturn]] inline void interrupt_program() {
    throw ProgramInterrupted{};
}

} // namespace talmeron

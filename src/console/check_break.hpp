#pragma once

#include "console/console_device.hpp"
#include "console/run_state.hpp"

namespace talmeron {

// Takes the pending keyboard requests, echo before pause before break: an echo request switches
// printer_echo; stands still while paused; a break request ends the program by interrupt_program.
// With nothing pending it only loads the flags.
void check_break(RunState& state, ConsoleDevice& device, bool& printer_echo);

} // namespace talmeron

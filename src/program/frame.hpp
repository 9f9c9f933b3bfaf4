// The frame around the dialogue: start-up, the failure report, the break and the way out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "core/runtime_failure.hpp"

namespace talmeron {

// The module name of the failure report, always written as 8 characters.
inline constexpr std::string_view module_name = "TALMERON";

// Two groups of four upper-case hexadecimal digits that place the failing step in the program,
// the same from run to run.
std::string code_address(const FailureSite& site);

// The report line: message, " in ", "line ", label or the no-label wording, module and address.
std::string failure_report(const RuntimeFailure& failure);

// What the NO87 entry writes to the standard output at start: its value from the first non-blank
// character on; nothing when there is no entry or its value is blanks only.
std::optional<std::string_view> no87_text(const std::optional<std::string>& no87);

// Runs the dialogue inside the frame and carries every end of the program to the way out, which
// ends by throwing ProgramExit. no87 is the value of the NO87 environment entry, if there is one.
[[noreturn]] void start_program(Console& console, const std::optional<std::string>& no87,
                                const std::function<void()>& dialogue);

// After a failure or a break the user reads the report before the program goes.
enum class ExitWait : bool { none, for_key };

// With ExitWait::for_key and both standard handles the console: the exit prompt and the wait for a
// key; then the exit with the status.
[[noreturn]] void leave_program(Console& console, int status, ExitWait wait);

} // namespace talmeron

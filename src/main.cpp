// The process entry: the terminal taken over, the frame started around the dialogue, and the
// terminal given back on every way out.
#include <algorithm>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "core/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "platform/posix/environment.hpp"
#include "platform/posix/terminal_device.hpp"
#include "platform/posix/tty.hpp"
#include "program/frame.hpp"

int main() {
    using namespace talmeron;
    const std::optional<std::string> no87 = environment_value("NO87");
    Tty tty;
    const TerminalSize size = tty.size();
    RunState run_state;
    TerminalDevice device(tty, run_state, render_options_from_environment(),
                          environment_value("TALMERON_PRINTER").value_or("/dev/lp0"));
    // The screen keeps the size the terminal had at start; it needs a text row and a bottom row.
    ScreenModel screen(std::max(size.columns, 1), std::max(size.rows, 2));
    Console console(screen, device, {tty.input_is_console(), tty.output_is_console()}, run_state);
    try {
        start_program(console, no87, [&console] { run_dialogue(console); });
    } catch (const ProgramExit& exit) {
        device.restore();
        return exit.status;
    }
}

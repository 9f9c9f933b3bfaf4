// The process entry: the terminal taken over, the frame started around the dialogue, and the
// terminal given back on every way out.
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "console/frame.hpp"
#include "console/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "platform/terminal_device.hpp"
#include "platform/tty.hpp"

namespace {

std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

talmeron::RenderOptions render_options() {
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const auto term = environment_value("TERM");
    const auto no_color = environment_value("NO_COLOR");
    return {
        .utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0,
        .colour = !no_color || no_color->empty(),
        .linux_console = term && *term == "linux",
    };
}

} // namespace

int main() {
    using namespace talmeron;
    const std::optional<std::string> no87 = environment_value("NO87");
    Tty tty;
    const TerminalSize size = tty.size();
    RunState run_state;
    TerminalDevice device(tty, run_state, render_options(),
                          environment_value("TALMERON_PRINTER").value_or("/dev/lp0"));
    // The screen keeps the size the terminal had at start; it needs a text row and a bottom row.
    ScreenModel screen(std::max(size.columns, 1), std::max(size.rows, 2));
    Console console(screen, device, {tty.input_is_console(), tty.output_is_console()}, run_state);
    try {
        start_program(console, run_state, no87, [&console] { run_dialogue(console); });
    } catch (const ProgramExit& exit) {
        device.restore();
        return exit.status;
    }
}

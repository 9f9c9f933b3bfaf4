// The process entry: the terminal taken over, the frame started around the dialogue, and the
// terminal given back on every way out.
#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "console/console.hpp"
#include "core/messages.hpp"
#include "core/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "platform/posix/environment.hpp"
#include "platform/posix/signals.hpp"
#include "platform/posix/standard_descriptors.hpp"
#include "platform/posix/terminal_device.hpp"
#include "platform/posix/tty.hpp"
#include "program/frame.hpp"

namespace {

using namespace talmeron;

// The program needs 80 x 25; a screen model larger than this a side only costs memory and time.
constexpr int largest_screen_side = 1000;

// The screen keeps the size the terminal had at start: a text row and a bottom row at least,
// within the largest side. Without room for it, a small one that can still show the report.
ScreenModel screen_for(TerminalSize size, bool& out_of_memory) {
    try {
        return ScreenModel(std::clamp(size.columns, 1, largest_screen_side),
                           std::clamp(size.rows, 2, largest_screen_side));
    } catch (const std::bad_alloc&) {
        out_of_memory = true;
        return ScreenModel(std::min(size.columns, 80), std::clamp(size.rows, 2, 25));
    }
}

} // namespace

int main() {
    // The handlers before anything else: an interrupt in the first moments is a break request,
    // not the end of the process.
    static RunState run_state;
    signals::install(run_state);
    occupy_standard_descriptors();
    const std::optional<std::string> no87 = environment_value("NO87");
    const std::optional<std::string> printer = environment_value("TALMERON_PRINTER");
    Tty tty;
    const std::optional<std::string_view> start_text = no87_text(no87);
    if (start_text && tty.output_is_console()) {
        // The first thing on the standard output, before the screen is taken, so that it stays
        // in the terminal's history; a redirected output gets it from the frame as its first line.
        Tty::write_all(1, std::string(*start_text) + "\r\n");
    }
    bool out_of_memory = false;
    ScreenModel screen = screen_for(tty.size(), out_of_memory);
    TerminalDevice device(tty, run_state, render_options_from_environment(),
                          {printer.value_or("/dev/lp0"), printer.has_value()});
    Console console(screen, device, {tty.input_is_console(), tty.output_is_console()}, run_state);
    device.check_requests_while_printing([&console] { console.check_break(); });
    try {
        start_program(console, tty.output_is_console() ? std::optional<std::string>() : no87, [&] {
            device.take_terminal();
            if (out_of_memory) {
                throw std::bad_alloc();
            }
            run_dialogue(console);
        });
    } catch (const ProgramExit& exit) {
        device.restore();
        return exit.status;
    } catch (const std::exception&) {
        // Even the report found no room: the terminal back first, then the report's text alone.
        device.restore();
        Tty::write_all(1, "\r\n" + std::string(message_text(message::out_of_memory)) + "\r\n");
        return 0;
    }
}

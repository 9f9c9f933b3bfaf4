// The whole program's dialogue on a scripted console, from start_program on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "program/frame.hpp"
#include "scripted_console.hpp"

namespace talmeron::testing {

// Keys are typed one at a time as the program waits for them, so the drain before each entry finds
// none. Returns the exit status, or -1 when the keys ran out while the program waited: the run
// simply stops there.
inline int run_dialogue_on(ScriptedConsole& run, std::string_view keys,
                           PassListener* listener = nullptr,
                           std::optional<std::string> no87 = std::nullopt) {
    run.device.typed_by_hand = true;
    run.device.type(keys);
    try {
        start_program(run.console, no87, [&] { run_dialogue(run.console, listener); });
    } catch (const ProgramExit& exit) {
        return exit.status;
    } catch (const FakeDevice::OutOfKeys&) {
    }
    return -1;
}

// One run of the dialogue on a console of its own, the keys typed as above.
struct DialogueRun : ScriptedConsole {
    int status;
    explicit DialogueRun(std::string_view keys, ConsoleFlags flags = {})
        : ScriptedConsole(flags), status(run_dialogue_on(*this, keys)) {}
};

} // namespace talmeron::testing

// A console on an 80 x 25 screen model and the scripted device, as the console, frame and dialogue
// tests set it up: keys go in through device, the screen is read back through row.
#pragma once

#include <string>

#include "console/console.hpp"
#include "fake_device.hpp"

namespace talmeron::testing {

// The standard output redirected to a file, the keyboard still the console's.
inline constexpr ConsoleFlags redirected_output{true, false};
// The standard input redirected, the screen still the console's.
inline constexpr ConsoleFlags redirected_input{false, true};

struct ScriptedConsole {
    ScreenModel screen{80, 25};
    FakeDevice device;
    RunState state;
    Console console;

    explicit ScriptedConsole(ConsoleFlags flags = {}) : console(screen, device, flags, state) {}
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    // A row's text with trailing blanks removed, degree signs as °.
    std::string row(int r) const { return shown(row_text(screen, r)); }
};

} // namespace talmeron::testing

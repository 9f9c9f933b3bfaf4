#pragma once

#include <string>

#include "console/console.hpp"
#include "dialogue/pass_listener.hpp"

namespace talmeron {

// The six entries of a pass, kept from pass to pass as the next pass's defaults.
struct EntryValues {
    double lat_deg = 30;
    double lat_min = 0;
    std::string lat_sign = "N";
    double dec_deg = 23;
    double dec_min = 0;
    std::string dec_sign = "N";
};

// The banner, then pass after pass until the answer "N" or "n"; returns only by ending the program.
// A listener, when given, is told of each pass.
[[noreturn]] void run_dialogue(Console& console, PassListener* listener = nullptr);

} // namespace talmeron

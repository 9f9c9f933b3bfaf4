#pragma once

#include <string>

#include "console/console.hpp"

namespace talmeron {

// An angle in decimal degrees: its sign position ("-" or a blank), whole degrees ("###") and
// minutes to a tenth ("0#.#", "##.#" from two digits on).
struct DegMin {
    std::string sign;
    std::string degrees;
    std::string minutes;
};
DegMin deg_min(double degrees);

// The whole text write_deg_min writes, in code page 437.
std::string deg_min_text(double degrees);

// An angle in decimal degrees as sign position, whole degrees, the degree sign and minutes to a
// tenth, then an apostrophe, on the current line.
void write_deg_min(Console& console, double degrees);

} // namespace talmeron

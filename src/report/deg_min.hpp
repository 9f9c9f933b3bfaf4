#pragma once

#include "console/console.hpp"

namespace talmeron {

// An angle in decimal degrees as sign position, whole degrees, the degree sign and minutes to a
// tenth, then an apostrophe, on the current line.
void write_deg_min(Console& console, double degrees);

} // namespace talmeron

#pragma once

#include "console/console.hpp"
#include "solution/prime_vertical.hpp"

namespace talmeron {

// The six result lines of a pass, in the same-name or the contrary-name layout.
void write_report(Console& console, const CrossingResult& result);

} // namespace talmeron

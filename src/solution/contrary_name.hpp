// A body of contrary name crosses the prime vertical below the horizon; its rising and setting
// point on the horizon stands in as the nearest approach.
#pragma once

#include <string_view>

#include "solution/same_name.hpp"

namespace talmeron {

// Runs after solve_same_name in the same pass, with LAT negated; replaces t, z (to four decimals)
// and the true azimuths, and leaves alt and lat_below_dec as they are.
void solve_contrary_name(double LAT, double DEC, std::string_view lat_sign, CrossingResult& result);

} // namespace talmeron

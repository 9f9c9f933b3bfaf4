// A body of contrary name crosses the prime vertical below the horizon; its rising and setting
// point on the horizon stands in as the nearest approach.
#pragma once

#include <string_view>

#include "solution/prime_vertical.hpp"

namespace talmeron {

// The altitude of rising and setting.
inline constexpr double horizon_altitude = 0;

// cos t at rising and setting, (sin h0 - sin LAT sin DEC) / (cos LAT cos DEC), stored and not yet
// clamped: at 1 or beyond, or -1 or beyond, the body never reaches the horizon, and the clamp
// stands in for the meridian angle the sky does not give.
double horizon_ratio(double LAT, double DEC);

// Runs after solve_prime_vertical in the same pass, with LAT negated; replaces t, z (to four
// decimals) and the true azimuths, and leaves alt and lat_below_dec as they are.
void solve_contrary_name(double LAT, double DEC, std::string_view lat_sign, CrossingResult& result);

} // namespace talmeron

// One pass from its four entries to its result: the rule every caller of the solvers follows.
#pragma once

#include <string_view>

#include "solution/prime_vertical.hpp"

namespace talmeron {

// A latitude of exactly 0 becomes a hundredth of an arc-minute, held at single precision and
// widened, so that no division meets the sine or tangent of 0.
inline constexpr double zero_latitude = 0.00016666666488163173;

// The latitude magnitude a pass works with and shows: zero_latitude for 0, else lat.
double pass_latitude(double lat);

// The names are contrary when their texts differ at all, case and length included: "S" and
// "south" are contrary.
bool contrary_names(std::string_view lat_sign, std::string_view dec_sign);

// lat and dec are the magnitudes in degrees, the names as entered. Sets result.contrary; for
// contrary names the latitude is negated for both solvers, the prime-vertical one first, then the
// contrary-name one. Fields a step does not assign keep the values of an earlier pass.
void solve_pass(double lat, std::string_view lat_sign, double dec, std::string_view dec_sign,
                CrossingResult& result);

} // namespace talmeron

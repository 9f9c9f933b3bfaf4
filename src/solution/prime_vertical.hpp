// Where a body crosses the prime vertical, or, when the latitude is below the declination, its
// nearest approach to it. For contrary names the latitude comes negated and the crossing lies
// below the horizon: the contrary-name solver then replaces what the report shows of it.
#pragma once

#include <string_view>

#include "core/floating_point.hpp"

namespace talmeron {

// The solver's one result record, kept for the life of the run and never reset between passes:
// a pass assigns only the fields its steps name.
struct CrossingResult {
    bool contrary = false;      // the names of latitude and declination differ (solve_pass)
    bool lat_below_dec = false; // no crossing: the values are those of the nearest approach
    double alt = 0;             // degrees
    double t = 0;               // meridian angle, degrees
    double z = 0;               // azimuth angle from the elevated pole, degrees
    double zn_first = 0;        // true azimuth of the crossing east of the meridian
    double zn_second = 0;       // true azimuth of the crossing west of the meridian
};

// LAT is positive for the same name and negated for contrary names, never 0; DEC is never
// negative; lat_sign is the latitude's name as entered. Assigns every field but contrary.
void solve_prime_vertical(double LAT, double DEC, std::string_view lat_sign,
                          CrossingResult& result);

// The true azimuths of an azimuth angle z counted from the pole that lat_sign names; a name other
// than "N" or "S" assigns neither.
void assign_true_azimuths(double z, std::string_view lat_sign, CrossingResult& result);

// sin(DEC) cos(LAT) - (cos(DEC) cos(t)) sin(LAT), the numerator of the azimuth ratio, extended.
ext azimuth_numerator(double LAT, double DEC, double t);

} // namespace talmeron

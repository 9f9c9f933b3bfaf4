// The reference the almanac is measured against: Debian's swetest with swe-basic-data, whose
// files are a compression of JPL's DE431 (under 0.4" from it for every body). It is run, never
// linked; its apparent places of date are read back from its output.
#pragma once

#include <string>
#include <vector>

namespace talmeron::testing {

struct ReferencePlace {
    double ut1_jd;  // the instant, UT1
    double delta_t; // TT - UT1 that swetest used, seconds
    double ra;      // apparent right ascension of date, degrees
    double dec;     // apparent declination of date, degrees
};

// `count` instants from `first_ut1_jd` every `step_days`; `body` is swetest's planet number, or a
// star's name with `star` set.
std::vector<ReferencePlace> reference_places(const std::string& body, bool star,
                                             double first_ut1_jd, int count, double step_days);

} // namespace talmeron::testing

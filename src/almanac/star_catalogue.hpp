// The navigational stars: the 57 of the nautical almanacs by their numbers, and Polaris.
#pragma once

#include <array>
#include <cstddef>

namespace talmeron {

struct CatalogueStar {
    int number;              // the almanac's number, 1 to 57; 0 for Polaris
    const char* name;        // as the almanacs spell it
    const char* designation; // Bayer's, as the catalogue file writes it: "alCMa"
    double ra;               // ICRS right ascension at J2000.0, degrees
    double dec;              // ICRS declination at J2000.0, degrees
    double pm_ra;            // proper motion in right ascension times cos dec, mas a year
    double pm_dec;           // proper motion in declination, mas a year
    double parallax;         // mas
    double radial_velocity;  // km/s, receding positive
};

inline constexpr std::size_t star_count = 58;

extern const std::array<CatalogueStar, star_count> star_catalogue;

} // namespace talmeron

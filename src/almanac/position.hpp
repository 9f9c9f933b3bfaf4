// Where a body stands at an instant: its apparent geocentric place of date (true equator and
// equinox) as the almanac gives it.
#pragma once

#include <optional>

#include "almanac/bodies.hpp"
#include "almanac/time_scales.hpp"

namespace talmeron {

struct Place {
    double gha = 0;            // Greenwich hour angle, degrees, 0 up to 360
    double dec = 0;            // declination, degrees, north positive
    double ra = 0;             // right ascension of date, degrees, 0 up to 360
    std::optional<double> sha; // sidereal hour angle (360 - RA), a star's only
    std::optional<double> sd;  // semi-diameter, degrees: the Sun and the Moon
    std::optional<double> hp;  // horizontal parallax, degrees: the Sun and the Moon
    double distance_au = 0;    // geocentric distance; 0 for a star
};

Place position(const Body& body, const Instant& instant);

// Greenwich apparent sidereal time, degrees.
double greenwich_sidereal_time(const Instant& instant);

} // namespace talmeron

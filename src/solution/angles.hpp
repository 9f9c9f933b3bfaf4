// The numeric ground of the solver: the angle constants, degrees and radians, the arcsine and
// arccosine built from the arctangent, the clamp before them, and the elementary functions with
// their limits. Angles are decimal degrees everywhere except inside sine, cosine and tangent and
// as the result of arc_sine and arc_cosine.
#pragma once

#include "core/floating_point.hpp"
#include "core/numeric.hpp"

namespace talmeron {

inline constexpr double pi_value = 3.141592653589793;
// Divided in extended precision and stored: also the double nearest 180 / pi.
inline constexpr double degrees_per_radian = static_cast<double>(ext{180} / ext{pi_value});

inline constexpr double clamp_bound = 0.9999999999;

// Sine, cosine and tangent reduce and compute arguments up to this magnitude in radians.
inline constexpr ext trigonometric_limit = 2147483648.0; // 2^31

// An angle in degrees as the argument of sine, cosine or tangent: a division by the constant,
// never a multiplication by pi / 180.
inline ext radians(ext degrees) {
    return degrees / degrees_per_radian;
}

ext sine(ext radians);
ext cosine(ext radians);
ext tangent(ext radians);
ext arctangent(ext value);
ext square_root(ext value);

// x strictly between -1 and 1 (callers pass it through clamp_unit); results in radians.
ext arc_sine(double x);
ext arc_cosine(double x);

double clamp_unit(double x);

// A radian result of arc_sine or arc_cosine in degrees, in two stored steps: the radians are
// stored as a double, then that double times degrees_per_radian is stored.
double degrees_from_radians(ext radian_result);

} // namespace talmeron

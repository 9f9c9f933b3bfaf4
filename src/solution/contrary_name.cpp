/*
 * Solves the contrary-name case at the fixed horizon_altitude: first the hour angle t, then from
 * it the azimuth angle Z, and last the true azimuths.
 */
#include "solution/contrary_name.hpp"

#include "solution/angles.hpp"

namespace talmeron {

double horizon_ratio(double LAT, double DEC) {
    const double h0 = horizon_altitude;
    return store_double(divide(sine(radians(h0)) - sine(radians(LAT)) * sine(radians(DEC)),
                               cosine(radians(LAT)) * cosine(radians(DEC))));
}

void solve_contrary_name(double LAT, double DEC, std::string_view lat_sign,
                         CrossingResult& result) {
    const double h0 = horizon_altitude;

    double q4 = horizon_ratio(LAT, DEC);
    // A ratio of 1 or more becomes 0.9999999999, so t comes out near 0.0008 degrees; unclamped,
    // arc_cosine would divide by zero or take the root of a negative number.
    q4 = clamp_unit(q4);
    result.t = degrees_from_radians(arc_cosine(q4));

    // Needs result.t already stored.
    double q5 = store_double(divide(azimuth_numerator(LAT, DEC, result.t), cosine(radians(h0))));
    q5 = clamp_unit(q5);
    double z_unrounded = degrees_from_radians(arc_cosine(q5));
    // Counted from the depressed pole with LAT negative; turned to the elevated pole.
    z_unrounded = store_double(180 - ext{z_unrounded});

    // Four decimals, halves up.
    result.z = store_double(floor_value(z_unrounded * ext{10000} + ext{0.5}) / 10000);
    assign_true_azimuths(result.z, lat_sign, result);
}

} // namespace talmeron

#include "solution/prime_vertical.hpp"

#include <cmath>
#include <limits>

#include "solution/angles.hpp"

namespace talmeron {

namespace {

// A stored ratio turned over for the nearest approach. A zero ratio (contrary names with a
// declination of 0) becomes unbounded with the sign of that zero, for clamp_unit to take to
// its bound, rather than a division fault.
double invert_ratio(double q) {
    if (q == 0) {
        const double unbounded = std::numeric_limits<double>::infinity();
        return std::signbit(q) ? -unbounded : unbounded;
    }
    return store_double(1 / ext{q});
}

} // namespace

ext azimuth_numerator(double LAT, double DEC, double t) {
    return sine(radians(DEC)) * cosine(radians(LAT)) -
           (cosine(radians(DEC)) * cosine(radians(t))) * sine(radians(LAT));
}

void assign_true_azimuths(double z, std::string_view lat_sign, CrossingResult& result) {
    if (lat_sign == "N") {
        result.zn_first = z;
        result.zn_second = store_double(360 - ext{z});
    } else if (lat_sign == "S") {
        result.zn_first = store_double(180 - ext{z});
        result.zn_second = store_double(180 + ext{z});
    }
}

void solve_prime_vertical(double LAT, double DEC, std::string_view lat_sign,
                          CrossingResult& result) {
    const bool below = LAT < DEC;

    double q1 = store_double(divide(sine(radians(DEC)), sine(radians(LAT))));
    if (below) {
        q1 = invert_ratio(q1);
    }
    q1 = clamp_unit(q1);
    result.alt = degrees_from_radians(arc_sine(q1));

    double q2 = store_double(divide(tangent(radians(DEC)), tangent(radians(LAT))));
    if (below) {
        q2 = invert_ratio(q2);
    }
    q2 = clamp_unit(q2);
    result.t = degrees_from_radians(arc_cosine(q2));

    double q3 =
        store_double(divide(azimuth_numerator(LAT, DEC, result.t), cosine(radians(result.alt))));
    q3 = clamp_unit(q3);
    result.z = degrees_from_radians(arc_cosine(q3));

    result.lat_below_dec = below;
    assign_true_azimuths(result.z, lat_sign, result);
}

} // namespace talmeron

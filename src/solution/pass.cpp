/*
 * Settles the sign of the latitude from the two names, then runs the solvers on it in order.
 */
#include "solution/pass.hpp"

#include "solution/contrary_name.hpp"

namespace talmeron {

double pass_latitude(double lat) {
    return lat == 0 ? zero_latitude : lat;
}

bool contrary_names(std::string_view lat_sign, std::string_view dec_sign) {
    return lat_sign != dec_sign;
}

void solve_pass(double lat, std::string_view lat_sign, double dec, std::string_view dec_sign,
                CrossingResult& result) {
    result.contrary = contrary_names(lat_sign, dec_sign);
    // Zero is replaced before the negation, so contrary names at latitude 0 give -zero_latitude,
    // not a negative zero.
    const double LAT = result.contrary ? -pass_latitude(lat) : pass_latitude(lat);
    solve_prime_vertical(LAT, dec, lat_sign, result);
    if (result.contrary) {
        solve_contrary_name(LAT, dec, lat_sign, result);
    }
}

} // namespace talmeron

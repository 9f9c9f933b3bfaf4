#include "solution/pass_chart.hpp"

#include <algorithm>
#include <cmath>

#include "solution/angles.hpp"
#include "solution/contrary_name.hpp"
#include "solution/pass.hpp"

namespace talmeron {

namespace {

double in_radians(double degrees) {
    return degrees / degrees_per_radian;
}

double in_degrees(double radians) {
    return radians * degrees_per_radian;
}

// The clamp of the horizon ratio changed it: the body never reaches the horizon, and the
// report's meridian angle and azimuths come from the clamp, not from the sky.
bool horizon_out_of_reach(double LAT, double DEC) {
    const double ratio = horizon_ratio(LAT, DEC);
    return clamp_unit(ratio) != ratio;
}

// A body that never reaches the horizon comes nearest to it at the top of its circle when it
// stays below, at the bottom when it stays above.
ChartMark nearest_to_horizon(double lat, double dec) {
    const SkyPosition upper = sky_position(lat, dec, 0);
    const SkyPosition lower = sky_position(lat, dec, 180);
    const SkyPosition& highest = upper.alt >= lower.alt ? upper : lower;
    const SkyPosition& lowest = upper.alt >= lower.alt ? lower : upper;
    const double highest_angle = upper.alt >= lower.alt ? 0 : 180;
    if (std::abs(highest.alt) <= std::abs(lowest.alt)) {
        return {MarkKind::never_rises, highest_angle, highest};
    }
    return {MarkKind::never_sets, 180 - highest_angle, lowest};
}

std::vector<ChartMark> marks_of(double LAT, double DEC, double lat, double dec,
                                const CrossingResult& result) {
    const double t = result.t;
    if (!result.contrary) {
        const MarkKind kind = result.lat_below_dec ? MarkKind::nearest : MarkKind::crossing;
        return {{kind, -t, {result.zn_first, result.alt}},
                {kind, t, {result.zn_second, result.alt}}};
    }
    if (horizon_out_of_reach(solver_latitude(LAT, true), DEC)) {
        return {nearest_to_horizon(lat, dec)};
    }
    return {{MarkKind::rising, -t, {result.zn_first, horizon_altitude}},
            {MarkKind::setting, t, {result.zn_second, horizon_altitude}}};
}

std::vector<PathPoint> path_of(double lat, double dec, const std::vector<ChartMark>& marks) {
    std::vector<double> angles;
    for (int degree = -180; degree <= 180; ++degree) {
        angles.push_back(degree);
    }
    for (const ChartMark& mark : marks) {
        angles.push_back(mark.meridian_angle);
    }
    std::sort(angles.begin(), angles.end());
    angles.erase(std::unique(angles.begin(), angles.end()), angles.end());

    std::vector<PathPoint> path;
    path.reserve(angles.size());
    for (const double angle : angles) {
        path.push_back({angle, sky_position(lat, dec, angle)});
    }
    return path;
}

} // namespace

SkyPosition sky_position(double lat, double dec, double meridian_angle) {
    const double sin_lat = std::sin(in_radians(lat));
    const double cos_lat = std::cos(in_radians(lat));
    const double sin_dec = std::sin(in_radians(dec));
    const double cos_dec = std::cos(in_radians(dec));
    const double sin_t = std::sin(in_radians(meridian_angle));
    const double cos_t = std::cos(in_radians(meridian_angle));

    const double up = sin_lat * sin_dec + cos_lat * cos_dec * cos_t;
    const double north = sin_dec * cos_lat - cos_dec * cos_t * sin_lat;
    const double east = -cos_dec * sin_t;
    const double horizontal = std::hypot(north, east);

    // From the components rather than an arcsine: exact to the last bits up to the zenith, and
    // the azimuth in the right quadrant all round.
    SkyPosition position{0, in_degrees(std::atan2(up, horizontal))};
    if (horizontal != 0) {
        double zn = in_degrees(std::atan2(east, north));
        if (zn < 0) {
            zn += 360;
        }
        position.zn = zn >= 360 ? zn - 360 : zn + 0.0; // + 0.0: no negative zero
    }
    return position;
}

std::optional<PassChart> build_pass_chart(double LAT, std::string_view lat_sign, double DEC,
                                          const CrossingResult& result) {
    if (lat_sign != "N" && lat_sign != "S") {
        return std::nullopt;
    }
    PassChart chart;
    chart.lat = lat_sign == "N" ? LAT : -LAT;
    // The solver reads the declination as of the latitude's name or of the other one; whatever
    // the declination's own text, the picture shows the sky it solved.
    const bool dec_north = (lat_sign == "N") != result.contrary;
    chart.dec = dec_north ? DEC : -DEC;
    chart.marks = marks_of(LAT, DEC, chart.lat, chart.dec, result);
    chart.path = path_of(chart.lat, chart.dec, chart.marks);
    return chart;
}

} // namespace talmeron

// The picture of one pass: the body's path over the day in true azimuth and altitude, and the
// report's own values as marks on it, so that the picture and the numbers cannot disagree.
//
// Plain double throughout: the chart is drawn, never reported, so it needs neither the working
// precision of the solver nor its failures, and it must not depend on how that precision is
// carried on a platform.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "solution/prime_vertical.hpp"

namespace talmeron {

// Where the body stands in the observer's sky, in degrees.
struct SkyPosition {
    double zn;  // true azimuth, from north through east, 0 up to 360
    double alt; // altitude, -90 to 90
};

// The body's position for a latitude and a declination (north positive) at a meridian angle
// counted west of the meridian (east of it negative), all in degrees. The same spherical
// triangle the solvers stand on: sin alt = sin lat sin dec + cos lat cos dec cos t, and the
// azimuth's northward part is the solvers' azimuth numerator. At the zenith or the nadir, where
// the azimuth has no value, zn is 0.
SkyPosition sky_position(double lat, double dec, double meridian_angle);

struct PathPoint {
    double meridian_angle; // degrees west of the meridian, -180 to 180
    SkyPosition position;
};

enum class MarkKind {
    crossing,    // the prime vertical crossed, at the report's altitude and true azimuths
    nearest,     // latitude below declination: the point of greatest azimuth
    rising,      // contrary names: the report's first true azimuth, on the horizon
    setting,     // contrary names: the report's second true azimuth, on the horizon
    never_rises, // contrary names below the horizon all day: the path's highest point
    never_sets,  // the same clamp with the body above the horizon all day (entries beyond 90
                 // degrees): the path's lowest point
};

struct ChartMark {
    MarkKind kind;
    double meridian_angle; // where the mark lies on the path
    SkyPosition position;  // the report's values, or the path's for never_rises and never_sets
};

struct PassChart {
    double lat;                   // signed, north positive; a latitude of 0 as its stand-in value
    double dec;                   // signed, north positive
    std::vector<PathPoint> path;  // every degree of meridian angle from -180 to 180 and the marks'
    std::vector<ChartMark> marks; // east before west
};

// The chart of a pass from the latitude and declination magnitudes the echo line shows, the
// latitude's name, and the pass's result. With a latitude name other than "N" or "S" the pass
// has no true azimuths (its result holds those of an earlier pass), so there is no chart.
std::optional<PassChart> build_pass_chart(double LAT, std::string_view lat_sign, double DEC,
                                          const CrossingResult& result);

} // namespace talmeron

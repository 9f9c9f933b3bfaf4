/*
 * Tests the sky positions and the chart of a solved pass. The computed positions are held against
 * ERFA and against transits worked by hand, and the chart is held against the solver's own values
 * and the geometry of the diurnal circle. A pass is solved first and its result then goes to the
 * chart builder with the same entries. Marks and path meet through the meridian angle: a mark is
 * looked up on the path by its exact angle, and the two positions are compared there as directions
 * in space.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <erfa.h>
#include <gtest/gtest.h>

#include "solution/pass.hpp"
#include "solution/pass_chart.hpp"

namespace talmeron {
namespace {

// Radians in one degree: multiply by it to enter the trigonometric functions, divide by it to come
// back to degrees.
constexpr double per_degree = std::numbers::pi / 180;

// The difference of two azimuths the short way round.
double azimuth_difference(double a, double b) {
    // For 359.9 and 0.1 the plain difference is 359.8, and the smaller of 359.8 and 0.2 is the
    // answer, so neighbours across north count as close.
    const double d = std::fmod(std::abs(a - b), 360);
    return std::min(d, 360 - d);
}

// A direction as a unit vector in the observer's horizon frame.
struct Vector {
    double north, east, up;
};

// Azimuth runs from north through east, so altitude 0 with azimuth 90 gives north 0, east 1, up 0.
Vector direction_of(const SkyPosition& p) {
    const double alt = p.alt * per_degree;
    const double zn = p.zn * per_degree;
    return {std::cos(alt) * std::cos(zn), std::cos(alt) * std::sin(zn), std::sin(alt)};
}

// The great-circle angle between two positions, degrees; sound near the zenith, where the
// azimuth alone says little.
double separation(const SkyPosition& a, const SkyPosition& b) {
    const Vector u = direction_of(a);
    const Vector v = direction_of(b);
    // Only the length of the cross product is used. It is the sine of the angle and the dot
    // product is the cosine; atan2 of the two stays accurate for tiny angles, where an arc cosine
    // near 1 would lose the digits the tolerances below depend on.
    const double cross = std::hypot(u.east * v.up - u.up * v.east, u.up * v.north - u.north * v.up,
                                    u.north * v.east - u.east * v.north);
    const double dot = u.north * v.north + u.east * v.east + u.up * v.up;
    return std::atan2(cross, dot) / per_degree;
}

TEST(PassChart, SkyPositionAgreesWithErfa) {
    const double latitudes[] = {-89.5, -60, -35, -10, -zero_latitude, zero_latitude, 20,
                                30,    52,  75,  89.9};
    const double declinations[] = {-80, -40, -23.44, -0.5, 0, 10, 23.44, 45, 70, 89};
    double worst_alt = 0;
    double worst_zn = 0;
    for (const double lat : latitudes) {
        for (const double dec : declinations) {
            // The step is exact in binary: the angles run from -180 to 175.25 and pass from -6 to
            // 1.25, so upper transit itself is left to the next test.
            for (double t = -180; t <= 180; t += 7.25) {
                SCOPED_TRACE(::testing::Message() << lat << " " << dec << " " << t);
                double az = 0;
                double el = 0;
                // ERFA takes hour angle, declination and latitude in radians, the hour angle
                // positive to the west as t is, and returns azimuth before elevation.
                eraHd2ae(t * per_degree, dec * per_degree, lat * per_degree, &az, &el);
                const SkyPosition p = sky_position(lat, dec, t);
                worst_alt = std::max(worst_alt, std::abs(p.alt - el / per_degree));
                EXPECT_NEAR(p.alt, el / per_degree, 1e-9);
                EXPECT_GE(p.zn, 0);
                EXPECT_LT(p.zn, 360);
                if (std::abs(p.alt) < 89.99) { // azimuth has a value well away from the zenith
                    // Compared the short way round, since rounding can put one azimuth just under
                    // 360 and the other at 0.
                    worst_zn = std::max(worst_zn, azimuth_difference(p.zn, az / per_degree));
                    EXPECT_LE(azimuth_difference(p.zn, az / per_degree), 1e-9);
                }
            }
        }
    }
    // Printed for information only; the expectations in the loop decide the result.
    std::printf("largest difference from ERFA: altitude %.3g, azimuth %.3g degrees\n", worst_alt,
                worst_zn);
}

TEST(PassChart, SkyPositionAtTheMeridianAndTheZenith) {
    // Upper transit of a body south of the zenith, lower transit to the north.
    EXPECT_NEAR(sky_position(52, 20, 0).alt, 58, 1e-12);
    // The altitude at upper transit is 90 - (52 - 20) = 58, and the body bears south because its
    // declination is less than the latitude.
    EXPECT_NEAR(sky_position(52, 20, 0).zn, 180, 1e-12);
    // At lower transit the altitude is 52 + 60 - 90 = 22. The azimuth must then be exactly 0, as
    // 360 lies outside the range.
    EXPECT_NEAR(sky_position(52, 60, 180).alt, 22, 1e-12);
    EXPECT_EQ(sky_position(52, 60, 180).zn, 0);
    // Through the zenith the altitude is 90 and the azimuth, which has no value, 0.
    EXPECT_EQ(sky_position(30, 30, 0).alt, 90);
    EXPECT_EQ(sky_position(30, 30, 0).zn, 0);
    // Just either side of it the body stands east, then west.
    EXPECT_NEAR(sky_position(30, 30, -0.001).zn, 90, 1e-3);
    // The azimuth here is off 270 by about half of 0.001 times the sine of the latitude, 0.00025
    // degrees, which the tolerance covers.
    EXPECT_NEAR(sky_position(30, 30, 0.001).zn, 270, 1e-3);
}

// One pass as the dialogue runs it: the magnitudes and the names.
struct Pass {
    double LAT;
    const char* lat_sign;
    double DEC;
    const char* dec_sign;
};

CrossingResult solve(const Pass& pass) {
    CrossingResult result;
    solve_pass(pass.LAT, pass.lat_sign, pass.DEC, pass.dec_sign, result);
    return result;
}

// The declination's name is not passed on: the builder gets only its magnitude, and whether it is
// of contrary name comes from the result. The result must therefore come from the same pass.
PassChart chart_of(const Pass& pass, const CrossingResult& result) {
    const std::optional<PassChart> chart =
        build_pass_chart(pass.LAT, pass.lat_sign, pass.DEC, result);
    // An ASSERT needs a function returning void, so a missing chart is recorded as a failure here
    // and a default chart goes back to the caller.
    EXPECT_TRUE(chart.has_value());
    return chart.value_or(PassChart{});
}

// The angles are compared exactly, so a mark is found only if the path holds a point at its very
// angle. The pointer leads into the chart's path and must not outlive it; null means no such
// point.
const PathPoint* point_at(const PassChart& chart, double meridian_angle) {
    for (const PathPoint& point : chart.path) {
        if (point.meridian_angle == meridian_angle) {
            return &point;
        }
    }
    return nullptr;
}

struct ChartCase {
    Pass pass;
    double lat, dec; // signed as the chart holds them
    std::vector<MarkKind> kinds;
};

TEST(PassChart, MarksAreTheReportsValuesOnThePath) {
    using enum MarkKind;
    // At declination 0 the name alone chooses the kind: 30 N with 0 N gives crossings, with 0 S a
    // rising and a setting. The comparison of dec treats -0.0 and 0 as equal.
    const ChartCase cases[] = {
        {{30, "N", 23, "N"}, 30, 23, {crossing, crossing}},
        {{40.5, "S", 15.5, "S"}, -40.5, -15.5, {crossing, crossing}},
        {{30, "N", 30, "N"}, 30, 30, {crossing, crossing}}, // clamped to just short of the zenith
        {{30, "N", 0, "N"}, 30, 0, {crossing, crossing}},
        {{20, "N", 23, "N"}, 20, 23, {nearest, nearest}},
        {{10, "S", 20, "S"}, -10, -20, {nearest, nearest}},
        {{zero_latitude, "N", 23, "N"}, zero_latitude, 23, {nearest, nearest}},
        {{30, "N", 23, "S"}, 30, -23, {rising, setting}},
        {{35, "S", 10, "N"}, -35, 10, {rising, setting}},
        {{30, "N", 0, "S"}, 30, -0.0, {rising, setting}},
        {{60, "N", 40, "S"}, 60, -40, {never_rises}},
        {{70, "S", 30, "N"}, -70, 30, {never_rises}},
        {{100, "N", 20, "S"}, 100, -20, {never_rises}}, // highest at the lower transit
        {{60, "N", 220, "S"}, 60, -220, {never_sets}},  // entries beyond 90: above all day
    };
    for (const ChartCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.pass.LAT << c.pass.lat_sign << " " << c.pass.DEC << c.pass.dec_sign);
        const CrossingResult result = solve(c.pass);
        const PassChart chart = chart_of(c.pass, result);
        EXPECT_EQ(chart.lat, c.lat);
        EXPECT_EQ(chart.dec, c.dec);

        std::vector<MarkKind> kinds;
        for (const ChartMark& mark : chart.marks) {
            kinds.push_back(mark.kind);
        }
        // Must stop the test on a mismatch, because the marks are indexed by position below.
        ASSERT_EQ(kinds, c.kinds);

        if (chart.marks.size() == 2) {
            const ChartMark& east = chart.marks[0];
            const ChartMark& west = chart.marks[1];
            // With contrary names the marks stand on the horizon, so altitude 0 is expected in
            // place of the solver's altitude.
            const double alt = result.contrary ? 0 : result.alt;
            EXPECT_EQ(east.position.zn, result.zn_first);
            EXPECT_EQ(west.position.zn, result.zn_second);
            EXPECT_EQ(east.position.alt, alt);
            EXPECT_EQ(west.position.alt, alt);
            // Meridian angles are negative before upper transit, so the eastern mark takes the
            // solver's angle negated.
            EXPECT_EQ(east.meridian_angle, -result.t);
            EXPECT_EQ(west.meridian_angle, result.t);
        } else {
            // At the top or the bottom of the circle, nearest the horizon, off it all day.
            const ChartMark& mark = chart.marks[0];
            // Starting at the opposite extremes lets the first path point replace both.
            double highest = -90;
            double lowest = 90;
            for (const PathPoint& point : chart.path) {
                highest = std::max(highest, point.position.alt);
                lowest = std::min(lowest, point.position.alt);
            }
            // For 60 N with 40 S the highest altitude is 90 - 100 = -10. The extremes fall at
            // meridian angle 0 or 180, which are path points, so exact equality can be asked for.
            if (mark.kind == never_rises) {
                EXPECT_LT(highest, 0);
                EXPECT_EQ(mark.position.alt, highest);
            } else {
                EXPECT_GT(lowest, 0);
                EXPECT_EQ(mark.position.alt, lowest);
            }
        }

        for (const ChartMark& mark : chart.marks) {
            const PathPoint* point = point_at(chart, mark.meridian_angle);
            ASSERT_NE(point, nullptr) << static_cast<int>(mark.kind);
            EXPECT_LT(separation(point->position, mark.position), 0.005)
                << static_cast<int>(mark.kind);
        }
    }
}

// Over the whole range of entries the report's values stay on the sky's path; the clamp's
// stand-ins put them at most a thousandth of a degree off it.
TEST(PassChart, MarksOnThePathForAllEntriesUpTo90) {
    double worst = 0;
    // Steps of 2.5 are exact in binary, so both loops reach 90 itself.
    for (double L = 0; L <= 90; L += 2.5) {
        for (double D = 0; D <= 90; D += 2.5) {
            for (const auto& [lat_sign, dec_sign] :
                 {std::pair{"N", "N"}, {"S", "S"}, {"N", "S"}, {"S", "N"}}) {
                const Pass pass{pass_latitude(L), lat_sign, D, dec_sign};
                const PassChart chart = chart_of(pass, solve(pass));
                for (const ChartMark& mark : chart.marks) {
                    const PathPoint* point = point_at(chart, mark.meridian_angle);
                    ASSERT_NE(point, nullptr);
                    // The grid holds passes with latitude equal to declination, near the zenith,
                    // so the angle between directions is measured and not the azimuths.
                    worst = std::max(worst, separation(point->position, mark.position));
                }
            }
        }
    }
    EXPECT_LT(worst, 0.001);
}

// Checks the order of the marks without the solver's azimuths, for crossing, nearest and rising
// pairs in both hemispheres.
TEST(PassChart, EastMarksLieEastOfTheMeridian) {
    for (const Pass& pass : {Pass{30, "N", 23, "N"}, Pass{10, "S", 20, "S"}, Pass{35, "S", 10, "N"},
                             Pass{52, "N", 20, "S"}}) {
        const PassChart chart = chart_of(pass, solve(pass));
        ASSERT_EQ(chart.marks.size(), 2u);
        EXPECT_GT(chart.marks[0].position.zn, 0);
        EXPECT_LT(chart.marks[0].position.zn, 180);
        EXPECT_GT(chart.marks[1].position.zn, 180);
        EXPECT_LT(chart.marks[1].position.zn, 360);
    }
}

TEST(PassChart, PathRunsRoundTheDiurnalCircle) {
    // 45 N with 45 S is the grazing case: its altitude at upper transit is 90 - 90 = 0.
    for (const Pass& pass : {Pass{30, "N", 23, "N"}, Pass{20, "N", 23, "N"}, Pass{35, "S", 10, "N"},
                             Pass{60, "N", 40, "S"}, Pass{30, "N", 0, "S"}, Pass{89.9, "S", 1, "S"},
                             Pass{45, "N", 45, "S"}}) {
        SCOPED_TRACE(::testing::Message()
                     << pass.LAT << pass.lat_sign << " " << pass.DEC << pass.dec_sign);
        const PassChart chart = chart_of(pass, solve(pass));
        ASSERT_FALSE(chart.path.empty());
        EXPECT_EQ(chart.path.front().meridian_angle, -180);
        EXPECT_EQ(chart.path.back().meridian_angle, 180);
        for (int degree = -180; degree <= 180; ++degree) {
            EXPECT_NE(point_at(chart, degree), nullptr) << degree;
        }
        std::size_t between_degrees = 0;
        for (const ChartMark& mark : chart.marks) {
            // A mark between whole degrees brings its own point; one on a whole degree shares the
            // point already there. Two marks between degrees make 363 points.
            between_degrees += mark.meridian_angle != std::round(mark.meridian_angle) ? 1 : 0;
        }
        EXPECT_EQ(chart.path.size(), 361 + between_degrees);

        // Every point is as far from the elevated pole as the body's declination puts it.
        const Vector pole{std::cos(chart.lat * per_degree), 0, std::sin(chart.lat * per_degree)};
        // The dot product of a point with the pole is the sine of the declination. For a south
        // latitude the pole vector points below the horizon, and the signed declination goes with
        // it.
        const double sin_dec = std::sin(chart.dec * per_degree);
        for (std::size_t i = 0; i < chart.path.size(); ++i) {
            const PathPoint& point = chart.path[i];
            const Vector v = direction_of(point.position);
            EXPECT_NEAR(v.north * pole.north + v.up * pole.up, sin_dec, 1e-12)
                << point.meridian_angle;
            if (i > 0) {
                // Strictly increasing, so no angle occurs twice.
                EXPECT_GT(point.meridian_angle, chart.path[i - 1].meridian_angle);
            }
        }
    }
}

TEST(PassChart, LatitudeNamesOtherThanNorthOrSouth) {
    // No true azimuths, so no chart.
    const Pass word{30, "north", 23, "N"};
    EXPECT_FALSE(build_pass_chart(word.LAT, word.lat_sign, word.DEC, solve(word)).has_value());
    const Pass blank{30, "", 23, ""};
    EXPECT_FALSE(build_pass_chart(blank.LAT, blank.lat_sign, blank.DEC, solve(blank)).has_value());

    // A declination named otherwise is of contrary name to the latitude, as solved.
    const Pass other{30, "N", 23, "x"};
    const Pass south{30, "N", 23, "S"};
    const PassChart as_solved = chart_of(other, solve(other));
    const PassChart contrary = chart_of(south, solve(south));
    // North latitude is positive, so contrary name makes the 23 negative.
    EXPECT_EQ(as_solved.dec, -23);
    ASSERT_EQ(as_solved.marks.size(), contrary.marks.size());
    for (std::size_t i = 0; i < as_solved.marks.size(); ++i) {
        EXPECT_EQ(as_solved.marks[i].kind, contrary.marks[i].kind);
        EXPECT_EQ(as_solved.marks[i].position.zn, contrary.marks[i].position.zn);
    }
}

} // namespace
} // namespace talmeron

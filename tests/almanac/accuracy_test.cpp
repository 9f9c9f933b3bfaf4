// The almanac against the reference ephemeris, every body, 2000 to 2050: GHA and declination
// within 0.05' (printed almanacs round to 0.1'). The largest differences are printed; they are
// the figures of docs/almanac_accuracy.md.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "almanac/position.hpp"
#include "almanac/star_catalogue.hpp"
#include "reference_ephemeris.hpp"

namespace talmeron {
namespace {

constexpr double goal_minutes = 0.05;
// From 2000 January 1.3 UT1 to past 2050, 60 instants 311.37 days apart: every season, hour
// of the day and phase of the Moon is met.
constexpr double first_jd = 2451545.3;
constexpr int instants = 60;
constexpr double step_days = 311.37;

Instant instant_of(const testing::ReferencePlace& place) {
    Instant instant;
    instant.ut1 = {2451545.0, place.ut1_jd - 2451545.0};
    instant.delta_t = place.delta_t;
    instant.tt = {instant.ut1.day, instant.ut1.fraction + place.delta_t / 86400.0};
    return instant;
}

double arc_minutes(double degrees) {
    return std::abs(std::remainder(degrees, 360.0)) * 60.0;
}

// swetest's number for each body of the solar system, or the star's name as its file has it.
std::string reference_name(const Body& body) {
    switch (body.kind) {
    case BodyKind::sun:
        return "0";
    case BodyKind::moon:
        return "1";
    case BodyKind::venus:
        return "3";
    case BodyKind::mars:
        return "4";
    case BodyKind::jupiter:
        return "5";
    case BodyKind::saturn:
        return "6";
    case BodyKind::star:
        break;
    }
    // By designation: swetest finds a star by the start of its name, and "Suhail" or "Deneb"
    // begin other stars' names too.
    return std::string(",") + star_catalogue[static_cast<std::size_t>(body.star)].designation;
}

TEST(AlmanacAccuracy, EveryBodyWithinTheGoalOfTheReference) {
    std::printf("%-16s %10s %10s\n", "body", "GHA (')", "Dec (')");
    for (const Body& body : all_bodies()) {
        const auto reference = testing::reference_places(reference_name(body), is_star(body),
                                                         first_jd, instants, step_days);
        double worst_gha = 0;
        double worst_dec = 0;
        for (const auto& expected : reference) {
            const Instant instant = instant_of(expected);
            const Place place = position(body, instant);
            // Both hour angles come from the same sidereal time: the GHA differs as the RA does.
            const double gha_error = arc_minutes(place.ra - expected.ra);
            const double dec_error = arc_minutes(place.dec - expected.dec);
            worst_gha = std::max(worst_gha, gha_error);
            worst_dec = std::max(worst_dec, dec_error);
            ASSERT_LT(gha_error, goal_minutes) << body.name << " at UT1 JD " << expected.ut1_jd;
            ASSERT_LT(dec_error, goal_minutes) << body.name << " at UT1 JD " << expected.ut1_jd;
        }
        std::printf("%-16s %10.4f %10.4f\n", std::string(body.name).c_str(), worst_gha, worst_dec);
    }
}

} // namespace
} // namespace talmeron

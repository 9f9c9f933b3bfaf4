// The bodies by name, the time scales, and public worked values of the places.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "almanac/bodies.hpp"
#include "almanac/position.hpp"
#include "almanac/star_catalogue.hpp"
#include "almanac/time_scales.hpp"

namespace talmeron {
namespace {

struct LookupCase {
    const char* text;
    const char* found; // nullptr: none
    std::size_t candidates;
};

TEST(Bodies, FoundByNameNumberAndUnambiguousStart) {
    const LookupCase cases[] = {
        {"sun", "Sun", 0},
        {"MOON", "Moon", 0},
        {"jup", "Jupiter", 0},
        {"18", "Sirius", 0},
        {"57", "Markab", 0},
        {"alnair", "Al Na'ir", 0},
        {"al na'ir", "Al Na'ir", 0},
        {"rigil", "Rigil Kentaurus", 0},
        {"Deneb", "Deneb", 0},
        {"deneb", "Deneb", 0},
        {"denebo", "Denebola", 0},
        {"Polaris", "Polaris", 0},
        {"kaus australis", "Kaus Australis", 0},
        // Ambiguous starts name what they fit; unknown names and numbers find nothing.
        {"al", nullptr, 9},
        {"s", nullptr, 8},
        {"ma", nullptr, 2},
        {"pluto", nullptr, 0},
        {"0", nullptr, 0},
        {"58", nullptr, 0},
        {"", nullptr, 0},
        {"'", nullptr, 0},
    };
    for (const auto& c : cases) {
        const BodyLookup lookup = find_body(c.text);
        if (c.found == nullptr) {
            EXPECT_FALSE(lookup.body.has_value()) << c.text;
            EXPECT_EQ(lookup.candidates.size(), c.candidates) << c.text;
        } else {
            ASSERT_TRUE(lookup.body.has_value()) << c.text;
            EXPECT_EQ(lookup.body->name, c.found) << c.text;
        }
    }
}

TEST(Bodies, EveryAlmanacNumberOnceAndPolarisWithout) {
    std::array<int, 58> seen{};
    for (const auto& star : star_catalogue) {
        ASSERT_GE(star.number, 0);
        ASSERT_LE(star.number, 57);
        ++seen[static_cast<std::size_t>(star.number)];
    }
    for (int n = 0; n <= 57; ++n) {
        EXPECT_EQ(seen[static_cast<std::size_t>(n)], 1) << n;
    }
    EXPECT_EQ(all_bodies().size(), 64u);
}

TEST(TimeScales, DeltaTFollowsTheTableAndGoesOnSmoothly) {
    EXPECT_DOUBLE_EQ(delta_t_at(2000.0), 63.83);
    EXPECT_DOUBLE_EQ(delta_t_at(2016.0), 68.10);
    EXPECT_NEAR(delta_t_at(2016.5), (68.10 + 68.59) / 2, 1e-12);
    // After the table: continuous at its end, then rising by its last decade's rate.
    EXPECT_NEAR(delta_t_at(2026.0), 69.10, 1e-12);
    EXPECT_NEAR(delta_t_at(2036.0), 69.10 + (69.10 - 68.10), 1e-9);
    EXPECT_DOUBLE_EQ(delta_t_at(1990.0), 63.83);
}

TEST(TimeScales, UtcToUt1AndTt) {
    const auto date = utc_date({2026, 12, 25, 14, 30, 0});
    ASSERT_TRUE(date.has_value());
    const Instant instant = instant_at(*date, 0, {0.25, 69.0});
    const double ut1_seconds =
        ((instant.ut1.day - date->day) + (instant.ut1.fraction - date->fraction)) * 86400;
    const double tt_seconds =
        ((instant.tt.day - date->day) + (instant.tt.fraction - date->fraction)) * 86400;
    EXPECT_NEAR(ut1_seconds, 0.25, 1e-6);
    EXPECT_NEAR(tt_seconds, 69.25, 1e-6);
    // The table's value when none is given.
    EXPECT_NEAR(instant_at(*date, 0, {}).delta_t, delta_t_at(2026.98), 0.01);
    const CivilTime back = civil_time(instant_at(*date, 90.4, {}));
    EXPECT_EQ(back.hour, 14);
    EXPECT_EQ(back.minute, 31);
    EXPECT_EQ(back.second, 30);
}

TEST(TimeScales, DatesThatDoNotExistAreRefused) {
    EXPECT_FALSE(utc_date({2026, 2, 30, 0, 0, 0}).has_value());
    EXPECT_FALSE(utc_date({2026, 13, 1, 0, 0, 0}).has_value());
    EXPECT_FALSE(utc_date({2026, 6, 30, 23, 59, 60.5}).has_value());
    EXPECT_FALSE(utc_date({2026, 1, 1, 24, 0, 0}).has_value());
    EXPECT_FALSE(utc_date({1899, 1, 1, 0, 0, 0}).has_value());
    // The leap second at the end of 2016 exists.
    EXPECT_TRUE(utc_date({2016, 12, 31, 23, 59, 60.5}).has_value());
}

Instant tt_instant(double tt_jd, double delta_t) {
    Instant instant;
    instant.tt = {tt_jd, 0};
    instant.ut1 = {tt_jd, -delta_t / 86400};
    instant.delta_t = delta_t;
    return instant;
}

double minutes_apart(double a, double b) {
    return std::abs(std::remainder(a - b, 360.0)) * 60;
}

// Public worked values, J. Meeus, Astronomical Algorithms, 2nd ed. (1998).
TEST(WorkedValues, ApparentSiderealTimeOfExample12b) {
    // 1987 April 10, 0h UT: 13h 10m 46.1351s. The IAU 2006 sidereal time differs by milliseconds.
    Instant instant;
    instant.ut1 = {2446895.5, 0};
    instant.tt = {2446895.5, 55.5 / 86400};
    const double expected = (13 + 10 / 60.0 + 46.1351 / 3600) * 15;
    EXPECT_LT(minutes_apart(greenwich_sidereal_time(instant), expected), 0.003);
}

TEST(WorkedValues, MoonOfExample47a) {
    // 1992 April 12, 0h TD: apparent RA 134.688470, Dec 13.768368, distance 368409.7 km. The
    // example keeps only the largest terms of the lunar theory (about 10" in longitude).
    const Place moon = position(*find_body("Moon").body, tt_instant(2448724.5, 59));
    EXPECT_LT(minutes_apart(moon.ra, 134.688470), 0.2);
    EXPECT_LT(minutes_apart(moon.dec, 13.768368), 0.1);
    EXPECT_NEAR(moon.distance_au * 149597870.7, 368409.7, 20);
    // HP is asin(Earth radius / distance); SD follows through the Moon's radius.
    EXPECT_NEAR(*moon.hp, std::asin(6378.1366 / 368409.7) * 180 / M_PI, 1e-4);
    EXPECT_NEAR(*moon.sd / *moon.hp, 0.2725, 1e-3);
}

TEST(WorkedValues, SunSemiDiameterAndParallaxFollowItsDistance) {
    // At perihelion (early January) the Sun is largest: SD 16.3', in July 15.7' (as the almanac
    // prints them).
    const Body sun = *find_body("Sun").body;
    const Place january = position(sun, tt_instant(2461045.5, 69));
    const Place july = position(sun, tt_instant(2461226.5, 69));
    EXPECT_NEAR(*january.sd * 60, 16.3, 0.05);
    EXPECT_NEAR(*july.sd * 60, 15.7, 0.05);
    EXPECT_NEAR(*january.hp * 3600, 8.94, 0.05);
    EXPECT_FALSE(january.sha.has_value());
}

TEST(Position, StarsHaveShaAndNoDiscPlanetsNeither) {
    const Place sirius = position(*find_body("Sirius").body, tt_instant(2461400.5, 69));
    ASSERT_TRUE(sirius.sha.has_value());
    EXPECT_NEAR(*sirius.sha, 360 - sirius.ra, 1e-9);
    EXPECT_FALSE(sirius.sd.has_value());
    const Place mars = position(*find_body("Mars").body, tt_instant(2461400.5, 69));
    EXPECT_FALSE(mars.sha.has_value());
    EXPECT_FALSE(mars.hp.has_value());
    EXPECT_GE(mars.gha, 0);
    EXPECT_LT(mars.gha, 360);
}

} // namespace
} // namespace talmeron

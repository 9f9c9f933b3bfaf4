/*
 * Runs the pass solver on worked cases, boundary inputs, a grid compared with closed formulas, and
 * inputs that must fail. solve_pass takes magnitudes with their names, while the tests that call
 * solve_contrary_name directly hand it a latitude that is already negative. Results come back in a
 * CrossingResult passed by reference, and one test relies on fields that an earlier call left in
 * it. Checks are as strict as the expected value allows: exact equality, displayed digits, or a
 * small margin.
 */
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "number/number_text.hpp"
#include "solution/angles.hpp"
#include "solution/contrary_name.hpp"
#include "solution/pass.hpp"

namespace talmeron {
namespace {

// Worked values are given to the tenth of a degree, and to the degree from 100 up.
::testing::AssertionResult shows_as(double value, double given) {
    // The expected value picks the precision, not the computed one: for a given 117 a value of
    // 116.82 is rounded to whole degrees and matches, while for 51.4 only tenths are kept.
    const double rounded = std::abs(given) >= 100 ? std::round(value) : std::round(value * 10) / 10;
    if (std::abs(rounded - given) < 1e-9) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << value << " does not show as " << given;
}

struct WorkedCase {
    double lat; // the magnitudes and names as entered
    double dec;
    const char* lat_sign;
    const char* dec_sign;
    // Not a plain comparison of the two magnitudes: the contrary rows expect true even for 30 N
    // with 23 S, and equal values of the same name expect false.
    bool lat_below_dec;
    double alt; // same name only
    double t;
    double z;
    double zn_first;
    double zn_second;
};

// Each case gets a new result, so no field left by the row before can make a check pass.
CrossingResult solve(const WorkedCase& c) {
    CrossingResult result;
    solve_pass(c.lat, c.lat_sign, c.dec, c.dec_sign, result);
    return result;
}

TEST(Solution, WorkedValues) {
    const WorkedCase cases[] = {
        // same name
        {30, 23, "N", "N", false, 51.4, 42.7, 90.0, 90.0, 270},
        {20, 23, "N", "N", true, 61.1, 31.0, 78.4, 78.4, 282},
        {40.5, 15.5, "S", "S", false, 24.3, 71.1, 90.0, 90.0, 270},
        {10, 20, "S", "S", true, 30.5, 61.0, 72.6, 107, 253},
        {30, 30, "N", "N", false, 90.0, 0.0, 90.0, 90.0, 270},
        {30, 0, "N", "N", false, 0.0, 90.0, 90.0, 90.0, 270},
        {0, 23, "N", "N", true, 0.0, 90.0, 67.0, 67.0, 293},
        // contrary names
        {30, 23, "N", "S", true, 0, 75.8, 117, 117, 243},
        {35, 10, "S", "N", true, 0, 82.9, 102, 77.8, 282},
        {52, 20, "N", "S", true, 0, 62.2, 124, 124, 236},
        {30, 0, "N", "S", true, 0, 90.0, 90.0, 90.0, 270},
        {60, 40, "N", "S", true, 0, 0.0, 170, 170, 190},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.lat << " " << c.lat_sign << " " << c.dec << " " << c.dec_sign);
        const CrossingResult r = solve(c);
        // The std::string on the left makes this compare the letters; two const char pointers
        // would compare addresses.
        const bool contrary = std::string(c.lat_sign) != c.dec_sign;
        EXPECT_EQ(r.contrary, contrary);
        EXPECT_EQ(r.lat_below_dec, c.lat_below_dec);
        // The altitude column of the contrary rows holds 0 only to fill the row; it is not an
        // expected result.
        if (!contrary) {
            EXPECT_TRUE(shows_as(r.alt, c.alt));
        }
        EXPECT_TRUE(shows_as(r.t, c.t));
        EXPECT_TRUE(shows_as(r.z, c.z));
        EXPECT_TRUE(shows_as(r.zn_first, c.zn_first));
        EXPECT_TRUE(shows_as(r.zn_second, c.zn_second));
    }
}

TEST(Solution, ExactValuesAtTheBoundaries) {
    // The limits are computed with the solver's own arc functions and clamp, so the clamped
    // results below can be compared exactly although they are not quite 90 and 0.
    const double alt_bound = degrees_from_radians(arc_sine(clamp_bound));
    const double t_bound = degrees_from_radians(arc_cosine(clamp_bound));

    CrossingResult r;
    solve_prime_vertical(30, 0, "N", r); // a declination of 0
    EXPECT_EQ(r.alt, 0);
    EXPECT_EQ(r.t, 90);
    EXPECT_EQ(r.z, 90);
    EXPECT_EQ(r.zn_first, 90);
    EXPECT_EQ(r.zn_second, 270);

    solve_prime_vertical(30, 30, "N", r); // both ratios exactly 1, clamped
    EXPECT_FALSE(r.lat_below_dec);
    EXPECT_EQ(r.alt, alt_bound);
    EXPECT_EQ(r.t, t_bound);
    // The clamp keeps the ratio short of 1, so z stops just under 90 degrees, by too little to
    // change the two decimals shown.
    EXPECT_LT(r.z, 90);
    EXPECT_GT(r.z, 90 - 0.001);
    EXPECT_EQ(format_picture("###.##", r.alt), " 90.00");
    EXPECT_EQ(format_picture("###.##", r.t), "  0.00");

    solve_pass(30, "N", 0, "S", r); // inverted zero ratios clamp to the bound
    EXPECT_EQ(r.alt, -alt_bound);
    EXPECT_EQ(r.t, 90);
    EXPECT_EQ(r.z, 90);
    EXPECT_EQ(r.zn_first, 90);
    EXPECT_EQ(r.zn_second, 270);

    // The horizon ratio sin 40 / cos 60 is about 1.29, which has no arccosine. The expected
    // azimuth is then a fixed 170, and the second one 360 - 170 = 190.
    solve_contrary_name(-60, 40, "N", r); // never rises
    EXPECT_EQ(r.t, t_bound);
    EXPECT_EQ(r.z, 170);
    EXPECT_EQ(r.zn_second, 190);

    // Here a ratio of 1, give or take rounding, must not be taken for the case above: the azimuth
    // has to show as 180, not 170.
    solve_contrary_name(-45, 45, "N", r); // the horizon ratio is 1 to within the last bit
    EXPECT_EQ(format_picture("###.##", r.t), "  0.00");
    EXPECT_EQ(format_picture("###.##", r.z), "180.00");
}

TEST(Solution, ContraryAzimuthKeepsFourDecimals) {
    for (const auto& [lat, lat_sign, dec, dec_sign] : {std::tuple{30.0, "N", 23.0, "S"},
                                                       {35.0, "S", 10.0, "N"},
                                                       {52.0, "N", 20.0, "S"},
                                                       {12.25, "S", 7.5, "N"}}) {
        CrossingResult r;
        solve_pass(lat, lat_sign, dec, dec_sign, r);
        // Rounding an already rounded angle again must give the same double, so exact equality
        // proves the four decimals.
        EXPECT_EQ(r.z, static_cast<double>(std::round(r.z * 10000.0L) / 10000)) << lat;
        // The true azimuths come from the rounded angle.
        if (std::string(lat_sign) == "N") {
            EXPECT_EQ(r.zn_first, r.z);
            EXPECT_EQ(r.zn_second, static_cast<double>(360 - ext{r.z}));
        } else {
            // South latitudes measure from 180: for 35 S and 10 N, z is about 102.2, which gives
            // about 77.8 and 282.2. The subtraction is done in ext and rounded once to double, to
            // match bit for bit.
            EXPECT_EQ(r.zn_first, static_cast<double>(180 - ext{r.z}));
            EXPECT_EQ(r.zn_second, static_cast<double>(180 + ext{r.z}));
        }
    }
}

// A latitude name other than "N" or "S" still gets its z, but the two true azimuths are not
// written. A reused result therefore keeps those of the previous call, and a new one keeps its
// initial zeros.
TEST(Solution, OtherLatitudeNamesKeepTheTrueAzimuthsOfThePass) {
    CrossingResult r;
    solve_prime_vertical(20, 23, "N", r);
    const double first = r.zn_first;
    const double second = r.zn_second;
    solve_prime_vertical(10, 20, "s", r); // the name as typed, neither "N" nor "S"
    EXPECT_TRUE(shows_as(r.z, 72.6));
    EXPECT_EQ(r.zn_first, first);
    EXPECT_EQ(r.zn_second, second);
    solve_contrary_name(-30, 23, "X", r);
    EXPECT_TRUE(shows_as(r.z, 117));
    EXPECT_EQ(r.zn_first, first);

    CrossingResult fresh;
    solve_prime_vertical(30, 23, "", fresh);
    EXPECT_EQ(fresh.zn_first, 0);
    EXPECT_EQ(fresh.zn_second, 0);
}

// The solver against the closed forms of spherical trigonometry, in plain double.
TEST(Solution, AgreesWithTheClosedForms) {
    constexpr double per_degree = std::numbers::pi / 180;
    auto sin_d = [](double a) { return std::sin(a * per_degree); };
    auto cos_d = [](double a) { return std::cos(a * per_degree); };
    auto tan_d = [](double a) { return std::tan(a * per_degree); };
    auto deg = [](double radians) { return radians / per_degree; };
    for (double phi = 2.5; phi < 89; phi += 4.25) {
        for (double delta = 0; delta < 89; delta += 3.5) {
            SCOPED_TRACE(::testing::Message() << phi << " " << delta);
            CrossingResult r;
            // Near-equal angles are left out because the ratio nears 1, where arcsine and
            // arccosine are so steep that rounding errors grow past the margins.
            if (std::abs(phi - delta) > 0.5) {
                solve_prime_vertical(phi, delta, "N", r);
                if (phi > delta) {
                    EXPECT_NEAR(r.alt, deg(std::asin(sin_d(delta) / sin_d(phi))), 1e-9);
                    EXPECT_NEAR(r.t, deg(std::acos(tan_d(delta) / tan_d(phi))), 1e-9);
                    EXPECT_NEAR(r.z, 90, 1e-9);
                } else {
                    EXPECT_NEAR(r.alt, deg(std::asin(sin_d(phi) / sin_d(delta))), 1e-9);
                    EXPECT_NEAR(r.t, deg(std::acos(tan_d(phi) / tan_d(delta))), 1e-9);
                    EXPECT_NEAR(r.z, deg(std::asin(cos_d(delta) / cos_d(phi))), 1e-7);
                }
            }
            // The product of the tangents stays below 1 only while the angles add up to less than
            // 90, so this keeps to bodies that rise.
            if (phi + delta < 89) {
                solve_pass(phi, "N", delta, "S", r);
                EXPECT_NEAR(r.t, deg(std::acos(tan_d(phi) * tan_d(delta))), 1e-9);
                // The solver rounds this azimuth to four decimals, so it may be off by half a unit
                // of the last one, 0.00005, besides the usual margin.
                EXPECT_NEAR(r.z, 180 - deg(std::acos(sin_d(delta) / cos_d(phi))), 0.5e-4 + 1e-9);
            }
        }
    }
}

// A pass of latitude lat N.
int failure_of(double lat, double dec, const char* dec_sign) {
    try {
        CrossingResult r;
        solve_pass(lat, "N", dec, dec_sign, r);
    } catch (const RuntimeFailure& failure) {
        // Only RuntimeFailure is turned into a number; another exception would escape and fail the
        // test. A return of 0 means that the solver finished.
        return failure.error_number;
    }
    return 0;
}

TEST(Solution, Failures) {
    EXPECT_EQ(failure_of(2e11, 23, "N"), error_illegal_function_call);
    EXPECT_EQ(failure_of(30, 2e11, "N"), error_illegal_function_call);
    EXPECT_EQ(failure_of(2e11, 23, "S"), error_illegal_function_call);
    EXPECT_EQ(failure_of(1e-310, 23, "N"), error_overflow); // a ratio beyond the double range
    // The sine of 23 degrees over that of 1e-300 degrees is about 2e301, which still fits a
    // double; at 1e-310 it is about 2e311, above the limit of about 1.8e308.
    EXPECT_EQ(failure_of(1e-300, 23, "N"), 0);
    EXPECT_EQ(failure_of(180, 23, "N"), 0); // the sine of 180 degrees is not 0
    EXPECT_EQ(failure_of(90, 90, "S"), 0);
    EXPECT_EQ(failure_of(1e11, 1e11, "N"), 0); // just within the trigonometric limit
}

} // namespace
} // namespace talmeron

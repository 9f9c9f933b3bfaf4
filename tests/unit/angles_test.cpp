/*
 * Checks the extended-precision maths beneath the solution: constants, clamping, inverse and
 * forward trigonometry, sign and rounding helpers, and the storing of an ext as a double.
 * Arguments often lie one unit either side of a limit, because an early rounding to double would
 * hide the difference there. Results are compared exactly where one value is required and within a
 * tolerance where closeness is enough. Calls that must fail go through failure_of, which turns the
 * exception into a number.
 */
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "core/floating_point.hpp"
#include "extended_values.hpp"
#include "number/number_text.hpp"
#include "solution/angles.hpp"

namespace talmeron {
namespace {

// Returns the error number of the RuntimeFailure the step throws, or 0 when it returns normally.
// An exception of another type is not caught and fails the test.
int failure_of(auto&& step) {
    try {
        step();
    } catch (const RuntimeFailure& failure) {
        return failure.error_number;
    }
    return 0;
}

TEST(Angles, Constants) {
    EXPECT_EQ(pi_value, std::strtod("3.14159265358979323846264338327950288", nullptr));
    // The double nearest 180 / pi, read from its decimal expansion.
    EXPECT_EQ(degrees_per_radian, std::strtod("57.2957795130823208767981548141051703", nullptr));
    EXPECT_EQ(clamp_bound, std::strtod("0.9999999999", nullptr));
}

TEST(Angles, ClampUnit) {
    // This is 1 - 2^-53, above the bound of 0.9999999999 but below 1. It must come back unchanged:
    // values are replaced from a magnitude of 1 upward, not from the bound upward.
    const double between = std::nextafter(1.0, 0.0); // closer to 1 than the bound
    struct Case {
        double x;
        double clamped;
    };
    const Case cases[] = {
        {1, 0.9999999999},
        {-1, -0.9999999999},
        {1e300, 0.9999999999},
        {-1e300, -0.9999999999},
        {std::numeric_limits<double>::infinity(), 0.9999999999},
        {-std::numeric_limits<double>::infinity(), -0.9999999999},
        {between, between},
        {-between, -between},
        {0.5, 0.5},
        {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clamp_unit(c.x), c.clamped) << c.x;
    }
}

TEST(Angles, ArcSineAndArcCosine) {
    EXPECT_EQ(arc_sine(0), 0);
    // Half of the double pi_value, compared as ext: the result keeps that constant's rounding
    // instead of using a closer pi.
    EXPECT_EQ(arc_cosine(0), ext{pi_value} / 2);
    EXPECT_EQ(degrees_from_radians(arc_cosine(0)), 90);

    // An arc whose sine is 1 - 1e-10 lies about sqrt(2e-10) = 1.41e-5 radians, or 0.0008 degrees,
    // short of 90. That is inside the 0.001 allowed and still prints as 90.00.
    const double near_90 = degrees_from_radians(arc_sine(clamp_bound));
    EXPECT_LT(near_90, 90);
    EXPECT_GT(near_90, 90 - 0.001);
    EXPECT_EQ(format_picture("###.##", near_90), " 90.00");
    EXPECT_EQ(degrees_from_radians(arc_sine(-clamp_bound)), -near_90);

    const double near_0 = degrees_from_radians(arc_cosine(clamp_bound));
    EXPECT_GT(near_0, 0);
    EXPECT_LT(near_0, 0.001);
    EXPECT_EQ(format_picture("###.##", near_0), "  0.00");
    const double near_180 = degrees_from_radians(arc_cosine(-clamp_bound));
    EXPECT_LT(near_180, 180);
    EXPECT_GT(near_180, 180 - 0.001);

    // Against the library's own inverses, over the open interval.
    for (double x = -0.999; x < 1; x += 0.037) {
        EXPECT_NEAR(static_cast<double>(arc_sine(x)), std::asin(x), 1e-15) << x;
        EXPECT_NEAR(static_cast<double>(arc_cosine(x)), std::acos(x), 1e-15) << x;
    }
}

TEST(Angles, ElementaryFunctions) {
    // Equality treats -0 and 0 as the same, so the sign bit needs its own check.
    EXPECT_FALSE(sign_bit(absolute_value(-0.0)));
    EXPECT_EQ(absolute_value(-2.5), 2.5);

    EXPECT_EQ(sign(-0.0), 0);
    EXPECT_TRUE(sign_bit(sign(-0.0))); // returned unchanged
    EXPECT_EQ(sign(0.0), 0);
    EXPECT_EQ(sign(-1e-300), -1);
    // The product is about -1e-600, which a double would turn into -0 and so into a sign of 0.
    EXPECT_EQ(sign(ext{-1e-300} * 1e-300), -1); // below the double range
    EXPECT_EQ(sign(7.0), 1);

    EXPECT_EQ(truncation(-2.5), -2);
    EXPECT_EQ(truncation(2.5), 2);
    EXPECT_EQ(floor_value(-2.5), -3);
    EXPECT_EQ(floor_value(2.5), 2);
    // Extended, not rounded to double first: 2 - 2^-63 and its negative.
    const ext just_below_two = make_ext(~std::uint64_t{0}, -63);
    // As a double the value would become 2, and the floor would be 2 instead of 1.
    EXPECT_EQ(floor_value(just_below_two), 1);
    EXPECT_EQ(floor_value(-just_below_two), -2);
    EXPECT_EQ(truncation(-just_below_two), -1);

    EXPECT_EQ(square_root(0x1p-52), 0x1p-26);
    EXPECT_EQ(failure_of([] { square_root(-1); }), error_illegal_function_call);

    EXPECT_EQ(arctangent(0), 0);
    EXPECT_FALSE(sign_bit(arctangent(0)));
}

TEST(Angles, TrigonometricLimit) {
    // The limit is 2^31 in magnitude and is itself accepted, with either sign.
    const ext limit = 2147483648.0;
    EXPECT_EQ(sine(0), 0);
    EXPECT_TRUE(sign_bit(sine(-0.0)));
    EXPECT_TRUE(sign_bit(tangent(-0.0)));
    EXPECT_EQ(cosine(-0.0), 1);
    for (const ext x : {limit, -limit}) {
        EXPECT_EQ(failure_of([x] { sine(x); }), 0);
        EXPECT_EQ(failure_of([x] { cosine(x); }), 0);
        EXPECT_EQ(failure_of([x] { tangent(x); }), 0);
    }
    EXPECT_NEAR(static_cast<double>(sine(limit)), std::sin(2147483648.0), 1e-12);
    // (2^63 + 1) * 2^-32 is 2^31 + 2^-32. Rounded to double it would equal the limit and pass, so
    // the comparison has to be made on the ext value.
    const ext above_limit = make_ext((std::uint64_t{1} << 63) + 1, 31 - 63); // one unit above
    for (const ext x : {limit + 1, -(limit + 1), above_limit, ext{1e300}}) {
        EXPECT_EQ(failure_of([x] { sine(x); }), error_illegal_function_call);
        EXPECT_EQ(failure_of([x] { cosine(x); }), error_illegal_function_call);
        EXPECT_EQ(failure_of([x] { tangent(x); }), error_illegal_function_call);
    }
    // The sine of 180 degrees is small but not zero, so a latitude of 180 can divide.
    EXPECT_NEAR(static_cast<double>(sine(radians(180))), 1.1e-16, 0.1e-16);
}

TEST(FloatingPoint, StoreDouble) {
    EXPECT_EQ(store_double(ext{DBL_MAX}), DBL_MAX);
    // Just below the halfway point to 2^1024 still rounds to the largest double.
    const ext halfway = ext{DBL_MAX} + 0x1p970;
    EXPECT_EQ(halfway, make_ext(((std::uint64_t{1} << 54) - 1) << 10, 960));
    const ext below_halfway = make_ext((((std::uint64_t{1} << 54) - 1) << 10) - 1, 960);
    EXPECT_EQ(store_double(below_halfway), DBL_MAX);
    // The exact tie rounds to even, which here means up to 2^1024, so it overflows while the value
    // one unit below does not.
    EXPECT_EQ(failure_of([&] { store_double(halfway); }), error_overflow);
    EXPECT_EQ(failure_of([] { store_double(ext{-1e308} * 10); }), error_overflow);
    EXPECT_EQ(failure_of([] { store_double(std::numeric_limits<ext>::quiet_NaN()); }),
              error_overflow);
    EXPECT_EQ(store_double(ext{1e-300} * 1e-100), 0); // underflow is no fault
    EXPECT_EQ(store_double(0x1p-1074), std::numeric_limits<double>::denorm_min());
}

TEST(FloatingPoint, Divide) {
    EXPECT_EQ(divide(1, 4), 0.25);
    EXPECT_EQ(failure_of([] { divide(1, 0); }), error_division_by_zero);
    EXPECT_EQ(failure_of([] { divide(-1, -0.0); }), error_division_by_zero);
    // Zero over zero gives the overflow error, the same one store_double raises for a NaN; a
    // nonzero dividend over either zero is a division by zero.
    EXPECT_EQ(failure_of([] { divide(0, 0); }), error_overflow);
}

} // namespace
} // namespace talmeron

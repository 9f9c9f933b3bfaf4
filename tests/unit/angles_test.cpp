#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "core/floating_point.hpp"
#include "number/number_text.hpp"
#include "solution/angles.hpp"

namespace talmeron {
namespace {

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
    EXPECT_EQ(arc_cosine(0), ext{pi_value} / 2);
    EXPECT_EQ(degrees_from_radians(arc_cosine(0)), 90);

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
    EXPECT_FALSE(std::signbit(absolute_value(-0.0L)));
    EXPECT_EQ(absolute_value(-2.5L), 2.5L);

    EXPECT_EQ(sign(-0.0L), 0);
    EXPECT_TRUE(std::signbit(sign(-0.0L))); // returned unchanged
    EXPECT_EQ(sign(0.0L), 0);
    EXPECT_EQ(sign(-1e-300L), -1);
    EXPECT_EQ(sign(7.0L), 1);

    EXPECT_EQ(truncation(-2.5L), -2);
    EXPECT_EQ(truncation(2.5L), 2);
    EXPECT_EQ(floor_value(-2.5L), -3);
    EXPECT_EQ(floor_value(2.5L), 2);
    // Extended, not rounded to double first.
    EXPECT_EQ(floor_value(0x1.fffffffffffffffep0L), 1);

    EXPECT_EQ(square_root(0x1p-52L), 0x1p-26L);
    EXPECT_EQ(failure_of([] { square_root(-1); }), error_illegal_function_call);

    EXPECT_EQ(arctangent(0), 0);
    EXPECT_FALSE(std::signbit(arctangent(0)));
}

TEST(Angles, TrigonometricLimit) {
    const ext limit = 2147483648.0L;
    EXPECT_EQ(sine(0), 0);
    EXPECT_TRUE(std::signbit(sine(-0.0L)));
    EXPECT_TRUE(std::signbit(tangent(-0.0L)));
    EXPECT_EQ(cosine(-0.0L), 1);
    for (const ext x : {limit, -limit}) {
        EXPECT_EQ(failure_of([x] { sine(x); }), 0);
        EXPECT_EQ(failure_of([x] { cosine(x); }), 0);
        EXPECT_EQ(failure_of([x] { tangent(x); }), 0);
    }
    EXPECT_NEAR(static_cast<double>(sine(limit)), std::sin(2147483648.0), 1e-12);
    for (const ext x : {limit + 1, -(limit + 1), std::nextafter(limit, 2 * limit), 1e300L}) {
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
    const ext halfway = ext{DBL_MAX} + 0x1p970L;
    EXPECT_EQ(store_double(std::nextafter(halfway, ext{0})), DBL_MAX);
    EXPECT_EQ(failure_of([&] { store_double(halfway); }), error_overflow);
    EXPECT_EQ(failure_of([] { store_double(-1e309L); }), error_overflow);
    EXPECT_EQ(failure_of([] { store_double(std::numeric_limits<ext>::quiet_NaN()); }),
              error_overflow);
    EXPECT_EQ(store_double(1e-400L), 0); // underflow is no fault
    EXPECT_EQ(store_double(0x1p-1074L), std::numeric_limits<double>::denorm_min());
}

TEST(FloatingPoint, Divide) {
    EXPECT_EQ(divide(1, 4), 0.25L);
    EXPECT_EQ(failure_of([] { divide(1, 0); }), error_division_by_zero);
    EXPECT_EQ(failure_of([] { divide(-1, -0.0L); }), error_division_by_zero);
    EXPECT_EQ(failure_of([] { divide(0, 0); }), error_overflow);
}

} // namespace
} // namespace talmeron

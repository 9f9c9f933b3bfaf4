#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "extended_values.hpp"
#include "number/powers_of_ten.hpp"

namespace talmeron {
namespace {

// The C library reads decimal text correctly rounded to its long double, the extended format
// or a wider one: an independent source of the extended value nearest to each power.
ext nearest(int n) {
    return testing::nearest_extended(std::strtold(("1e" + std::to_string(n)).c_str(), nullptr));
}

TEST(PowersOfTen, EveryEntryIsTheExtendedValueNearestItsPower) {
    using powers_of_ten::negative;
    using powers_of_ten::positive;
    for (int d = 1; d <= 7; ++d) {
        EXPECT_EQ(positive.units[d - 1], nearest(d)) << d;
        EXPECT_EQ(negative.units[d - 1], nearest(-d)) << -d;
        EXPECT_EQ(positive.eights[d - 1], nearest(8 * d)) << 8 * d;
        EXPECT_EQ(negative.eights[d - 1], nearest(-8 * d)) << -8 * d;
    }
    for (int d = 1; d <= 5; ++d) {
        EXPECT_EQ(positive.sixty_fours[d - 1], nearest(64 * d)) << 64 * d;
        EXPECT_EQ(negative.sixty_fours[d - 1], nearest(-64 * d)) << -64 * d;
    }
}

TEST(PowersOfTen, ScalingMultipliesByOneEntryPerOctalDigitLowestFirst) {
    // 10^-346 = 10^-2 x 10^-24 x 10^-320, each product rounded before the next.
    ext expected = 5;
    expected *= nearest(-2);
    expected *= nearest(-24);
    expected *= nearest(-320);
    EXPECT_EQ(powers_of_ten::scale(5, -346), expected);
    ext up = 3;
    up *= nearest(5);
    up *= nearest(64 * 4);
    EXPECT_EQ(powers_of_ten::scale(3, 261), up);
    EXPECT_EQ(powers_of_ten::scale(7, 0), 7);
}

} // namespace
} // namespace talmeron

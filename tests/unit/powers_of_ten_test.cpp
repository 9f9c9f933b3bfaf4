// The number texts scale on the extended format's integer fields; these tests hold every integer
// step against the working type's own operation (the x87's, or the software type's), so that the
// texts keep the bits that the working type would give them.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extended_values.hpp"
#include "number/powers_of_ten.hpp"
#include "number/single_powers.hpp"

namespace talmeron {
namespace {

ext as_ext(ExtendedMagnitude m) {
#if TALMERON_HARDWARE_EXTENDED
    return std::ldexp(static_cast<long double>(m.significand), m.power);
#else
    return make_ext(m.significand, m.power);
#endif
}

// The C library reads decimal text correctly rounded to its long double, the extended format
// or a wider one: an independent source of the extended value nearest to each power.
ext nearest(int n) {
    return testing::nearest_extended(std::strtold(("1e" + std::to_string(n)).c_str(), nullptr));
}

constexpr std::uint64_t top = std::uint64_t{1} << 63;

// Significands that stress the rounding: the integer bit alone, runs of ones, single bits below
// the integer bit, and random ones.
std::vector<std::uint64_t> significands(std::size_t random_count) {
    std::vector<std::uint64_t> result = {top, ~std::uint64_t{0}, top | 1, top | (top >> 1)};
    for (int run = 1; run < 64; ++run) {
        result.push_back(~std::uint64_t{0} << run);
        result.push_back(top | (std::uint64_t{1} << (run - 1)));
    }
    std::mt19937_64 generator(0x10E5);
    for (std::size_t i = 0; i < random_count; ++i) {
        result.push_back(generator() | top);
    }
    return result;
}

TEST(PowersOfTen, EveryEntryIsTheExtendedValueNearestItsPower) {
    using powers_of_ten::negative;
    using powers_of_ten::positive;
    for (int d = 0; d <= 7; ++d) {
        EXPECT_EQ(as_ext(positive.units[d]), nearest(d)) << d;
        EXPECT_EQ(as_ext(negative.units[d]), nearest(-d)) << -d;
        EXPECT_EQ(as_ext(positive.eights[d]), nearest(8 * d)) << 8 * d;
        EXPECT_EQ(as_ext(negative.eights[d]), nearest(-8 * d)) << -8 * d;
    }
    for (int d = 0; d <= 5; ++d) {
        EXPECT_EQ(as_ext(positive.sixty_fours[d]), nearest(64 * d)) << 64 * d;
        EXPECT_EQ(as_ext(negative.sixty_fours[d]), nearest(-64 * d)) << -64 * d;
    }
}

TEST(PowersOfTen, EverySingleEntryIsTheExtendedValueNearestItsPower) {
    for (int n = powers_of_ten::single_lowest; n <= powers_of_ten::single_highest; ++n) {
        const ExtendedMagnitude entry =
            powers_of_ten::single[static_cast<std::size_t>(n - powers_of_ten::single_lowest)];
        EXPECT_EQ(as_ext(entry), nearest(n)) << n;
    }
}

TEST(PowersOfTen, TheProductIsTheWorkingTypesProduct) {
    const ExtendedMagnitude one_and_a_half = {3 * (top >> 1), -63};
    const struct {
        ExtendedMagnitude a, b;
    } edges[] = {
        // Exactly halfway, from an odd and from an even last bit.
        {{top | 1, 0}, one_and_a_half},
        {{top | 3, 0}, one_and_a_half},
        // Rounded up out of sixty-four ones into the next power of two.
        {{top | 1, 0}, {~std::uint64_t{1}, 0}},
        {{~std::uint64_t{0}, 0}, {~std::uint64_t{0}, 0}},
    };
    for (const auto& edge : edges) {
        EXPECT_EQ(as_ext(times(edge.a, edge.b)), as_ext(edge.a) * as_ext(edge.b));
    }
    const std::vector<std::uint64_t> values = significands(100'000);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const ExtendedMagnitude a = {values[i], -63 - static_cast<int>(i % 1000)};
        const ExtendedMagnitude b = {values[i + 1], static_cast<int>(i % 900)};
        ASSERT_EQ(as_ext(times(a, b)), as_ext(a) * as_ext(b)) << i;
    }
}

TEST(PowersOfTen, ScalingIsOneRoundedProductPerOctalDigitLowestFirst) {
    const std::vector<std::uint64_t> values = significands(40);
    for (int n = -powers_of_ten::max_magnitude; n <= powers_of_ten::max_magnitude; ++n) {
        const int sign = n < 0 ? -1 : 1;
        const int magnitude = n < 0 ? -n : n;
        for (const std::uint64_t significand : values) {
            const ExtendedMagnitude value = {significand, -63};
            ext expected = as_ext(value);
            if (const int d0 = magnitude % 8; d0 != 0) {
                expected *= nearest(sign * d0);
            }
            if (const int d1 = magnitude / 8 % 8; d1 != 0) {
                expected *= nearest(sign * 8 * d1);
            }
            if (const int d2 = magnitude / 64; d2 != 0) {
                expected *= nearest(sign * 64 * d2);
            }
            ASSERT_EQ(as_ext(powers_of_ten::scale(value, n)), expected) << n << " " << significand;
        }
    }
}

TEST(PowersOfTen, TheRoundingToADoubleIsTheWorkingTypes) {
    // Around the smallest subnormal, the smallest normal and the largest double, and the exact
    // halfway points at each subnormal position, where ties go to even.
    std::vector<ExtendedMagnitude> cases;
    const std::vector<std::uint64_t> values = significands(2'000);
    for (const std::uint64_t significand : values) {
        for (const int power : {-1139, -1138, -1137, -1127, -1100, -1086, -1085, -1084, -1000, -63,
                                900, 960, 961, 962}) {
            cases.push_back({significand, power});
        }
    }
    for (int shift = 0; shift < 64; ++shift) {
        for (const std::uint64_t low : {std::uint64_t{0}, std::uint64_t{1}}) {
            cases.push_back({top | (top >> 11) | low, -1086 - shift});
            cases.push_back({top | (top >> 10) | (top >> 11), -1086 - shift});
        }
    }
    const ExtendedMagnitude halfway_to_infinity = {~std::uint64_t{0} << 10, 960};
    cases.push_back(halfway_to_infinity);
    cases.push_back({halfway_to_infinity.significand - 1, 960});
    for (const ExtendedMagnitude m : cases) {
        const double expected = static_cast<double>(as_ext(m));
        ASSERT_EQ(talmeron::bit_cast<std::uint64_t>(to_double(m)),
                  talmeron::bit_cast<std::uint64_t>(expected))
            << m.significand << " " << m.power;
    }
    EXPECT_TRUE(std::isinf(to_double(halfway_to_infinity)));
    EXPECT_EQ(to_double({halfway_to_infinity.significand - 1, 960}), DBL_MAX);
}

} // namespace
} // namespace talmeron

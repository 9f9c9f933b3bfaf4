// Extended values nearest to the powers of ten that scale numbers in and out of decimal, formed
// at compile time from the exact integer powers and rounded once, to nearest with ties to even.
#pragma once

#include <array>
#include <cstdint>

#include "number/extended_magnitude.hpp"

namespace talmeron::powers_of_ten {

namespace exact {

// Enough 64-bit limbs for 10^346 (1150 bits) with room to shift.
constexpr int limb_count = 20;
using Natural = std::array<std::uint64_t, limb_count>;

constexpr Natural power_of_ten(int n) {
    Natural value{};
    value[0] = 1;
    for (int i = 0; i < n; ++i) {
        unsigned __int128 carry = 0;
        for (auto& limb : value) {
            const unsigned __int128 product = static_cast<unsigned __int128>(limb) * 10 + carry;
            limb = static_cast<std::uint64_t>(product);
            carry = product >> 64;
        }
    }
    return value;
}

constexpr int bit_length(const Natural& value) {
    for (int i = limb_count - 1; i >= 0; --i) {
        if (value[i] != 0) {
            int bits = 64;
            while ((value[i] >> (bits - 1)) == 0) {
                --bits;
            }
            return i * 64 + bits;
        }
    }
    return 0;
}

constexpr bool bit(const Natural& value, int index) {
    return index >= 0 && ((value[index / 64] >> (index % 64)) & 1) != 0;
}

constexpr bool any_bit_below(const Natural& value, int index) {
    for (int i = 0; i < index; ++i) {
        if (bit(value, i)) {
            return true;
        }
    }
    return false;
}

constexpr void shift_left_one(Natural& value) {
    for (int i = limb_count - 1; i > 0; --i) {
        value[i] = (value[i] << 1) | (value[i - 1] >> 63);
    }
    value[0] <<= 1;
}

constexpr bool at_least(const Natural& a, const Natural& b) {
    for (int i = limb_count - 1; i >= 0; --i) {
        if (a[i] != b[i]) {
            return a[i] > b[i];
        }
    }
    return true;
}

constexpr void subtract(Natural& a, const Natural& b) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < limb_count; ++i) {
        const std::uint64_t before = a[i];
        a[i] = before - b[i] - borrow;
        borrow = (before < b[i] || (before == b[i] && borrow != 0)) ? 1 : 0;
    }
}

// significand x 2^exponent, the significand rounded to 64 bits, to nearest with ties to even.
constexpr ExtendedMagnitude rounded(std::uint64_t significand, bool half, bool sticky,
                                    int exponent) {
    if (half && (sticky || (significand & 1) != 0)) {
        if (++significand == 0) {
            significand = std::uint64_t{1} << 63;
            ++exponent;
        }
    }
    return {significand, exponent};
}

constexpr ExtendedMagnitude nearest_to_power(int n) {
    const Natural power = power_of_ten(n);
    const int length = bit_length(power);
    if (length <= 64) {
        return magnitude_of_whole(power[0]);
    }
    const int low = length - 64;
    std::uint64_t significand = 0;
    for (int i = length - 1; i >= low; --i) {
        significand = (significand << 1) | (bit(power, i) ? 1 : 0);
    }
    return rounded(significand, bit(power, low - 1), any_bit_below(power, low - 1), low);
}

constexpr ExtendedMagnitude nearest_to_reciprocal(int n) {
    if (n == 0) {
        return magnitude_of_whole(1);
    }
    // 2^(L+64) / 10^n by long division, bit by bit, lies in [2^64, 2^65): 64 significand bits and
    // the half bit, with the remainder as the sticky bit.
    const Natural divisor = power_of_ten(n);
    const int length = bit_length(divisor);
    Natural remainder{};
    remainder[0] = 1;
    unsigned __int128 quotient = 0;
    for (int i = 0; i < length + 64; ++i) {
        shift_left_one(remainder);
        quotient <<= 1;
        if (at_least(remainder, divisor)) {
            subtract(remainder, divisor);
            quotient |= 1;
        }
    }
    bool sticky = false;
    for (auto limb : remainder) {
        sticky = sticky || limb != 0;
    }
    return rounded(static_cast<std::uint64_t>(quotient >> 1), (quotient & 1) != 0, sticky,
                   -(length + 63));
}

} // namespace exact

// Entries for one sign, each digit's first entry 10^0: 10^0..10^7, 10^0 and 10^8..10^56 in steps
// of 8, 10^0 and 10^64..10^320 in steps of 64.
struct PowerTable {
    std::array<ExtendedMagnitude, 8> units;
    std::array<ExtendedMagnitude, 8> eights;
    std::array<ExtendedMagnitude, 6> sixty_fours;
};

constexpr PowerTable make_table(bool reciprocal) {
    PowerTable table{};
    auto nearest = [reciprocal](int n) {
        return reciprocal ? exact::nearest_to_reciprocal(n) : exact::nearest_to_power(n);
    };
    for (int d = 0; d <= 7; ++d) {
        table.units[d] = nearest(d);
        table.eights[d] = nearest(8 * d);
    }
    for (int d = 0; d <= 5; ++d) {
        table.sixty_fours[d] = nearest(64 * d);
    }
    return table;
}

inline constexpr PowerTable positive = make_table(false);
inline constexpr PowerTable negative = make_table(true);

// The largest |n| that scaling takes: 346 = 5*64 + 3*8 + 2.
inline constexpr int max_magnitude = 346;

// value x 10^n, one table product for each octal digit of |n|, lowest digit first, each product
// rounded to the 64-bit significand before the next. A digit 0 multiplies by one, exactly: the
// lowest digit's product is always taken, which costs less than a branch that would skip it one
// time in eight, and the upper ones only for a nonzero digit, since small scales (the numbers
// people type) have none.
constexpr ExtendedMagnitude scale(ExtendedMagnitude value, int n) {
    const PowerTable& table = n < 0 ? negative : positive;
    const unsigned magnitude = static_cast<unsigned>(n < 0 ? -n : n);
    value = times(value, table.units[magnitude & 7]);
    if (const unsigned d1 = (magnitude >> 3) & 7; d1 != 0) {
        value = times(value, table.eights[d1]);
    }
    if (const unsigned d2 = magnitude >> 6; d2 != 0) {
        value = times(value, table.sixty_fours[d2]);
    }
    return value;
}

} // namespace talmeron::powers_of_ten

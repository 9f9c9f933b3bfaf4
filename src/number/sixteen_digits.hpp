// The sixteen-digit decimal form as a whole number, for the texts that lay out its digits
// themselves. Inline, since it is most of the work of every number text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "number/extended_magnitude.hpp"
#include "number/single_powers.hpp"

namespace talmeron {

static_assert(std::endian::native == std::endian::little,
              "the digits are laid out a byte at a time");

// |value| = digits x 10^(exponent - 16), digits in [10^15, 10^16): the sixteen digits of a nonzero
// finite double rounded to nearest, the trailing zeros that the decimal form drops kept.
struct SixteenDigits {
    std::uint64_t digits;
    int exponent;
};

namespace sixteen {

// 922 x 2^-64: a little less than half a unit of the sixteenth decimal place of a value in
// [0.1, 1), so that adding it and cutting rounds to nearest.
inline constexpr std::uint64_t half_unit_below = 922;
inline constexpr std::uint64_t ten_to_the_16 = 10'000'000'000'000'000;

// The sixteen digits as they are defined: |value| (its magnitude) scaled into [0.1, 1) by the
// chain of table products, y, then the integer part of (y + 922 x 2^-64) x 10^16; k is the
// decimal exponent or one less.
SixteenDigits chained_digits(ExtendedMagnitude magnitude, int k);

// |value| x 10^(16 - k) + 922 x 10^16 x 2^-64 (the chain's bias in units of the sixteenth
// place), from one product with the nearest extended power, as a whole part and 64 bits of
// fraction.
struct OneProduct {
    std::uint64_t whole;
    std::uint64_t fraction;
};

inline OneProduct one_product(ExtendedMagnitude magnitude, int k) {
    const ExtendedMagnitude power =
        powers_of_ten::single[static_cast<std::size_t>(16 - k - powers_of_ten::single_lowest)];
    const unsigned __int128 product =
        static_cast<unsigned __int128>(magnitude.significand) * power.significand;
    // The product lies in [2^126, 2^128) and the result below 10^17, so the shift is 5 to 15.
    const int shift = -(magnitude.power + power.power + 64);
    const unsigned __int128 sum = (product >> shift) + half_unit_below * ten_to_the_16;
    return {static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum)};
}

// The one product lies within 5.5 x 10^-4 units of the sixteenth place of the exact scaled value
// (the power's rounding and the cut of the shift), the chain within 4.4 x 10^-3 (at most four
// table entries and four roundings, each within 2^-64 of the value): both have the same whole
// part, and the chain makes the same choice of k, unless the one product's fraction lies within
// 2^-7 of a whole number, as it does for about one value in sixty-four.
inline bool clear_of_whole(const OneProduct& x) {
    constexpr std::uint64_t margin = std::uint64_t{1} << 57;
    return x.fraction + margin >= 2 * margin;
}

} // namespace sixteen

inline SixteenDigits sixteen_digits(double value) {
    const ExtendedMagnitude magnitude = magnitude_of_double(value);

    // Decimal exponent estimate from the binary exponent and the top 8 significand bits: the true
    // exponent or one less. The shift is a floor toward minus infinity.
    const std::int64_t e = magnitude.power + 63 + 16383; // biased, as the extended format holds it
    const std::int64_t t = static_cast<std::int64_t>(magnitude.significand >> 56);
    const int k = static_cast<int>((0x4D10 * e + 0x4D * (e / 256) + 0x9A * t - 0x134312F4) >> 16);

    // The one product where the table holds the power and its whole part is the chain's; the
    // chain behind it. A whole part of 10^16 or more says that k was one less than the exponent.
    if (16 - k <= powers_of_ten::single_highest) {
        sixteen::OneProduct x = sixteen::one_product(magnitude, k);
        int exponent = k;
        if (sixteen::clear_of_whole(x) && x.whole >= sixteen::ten_to_the_16) {
            ++exponent;
            x = sixteen::one_product(magnitude, exponent);
        }
        if (sixteen::clear_of_whole(x)) {
            return {x.whole, exponent};
        }
    }
    return sixteen::chained_digits(magnitude, k);
}

// The eight decimal digits of a value below 10^8 as the numbers 0 to 9, one a byte, the first
// digit in the lowest byte: the value is split into halves of four digits, those into pairs, and
// those into digits, each split by a multiplication that divides every lane of the word at once.
constexpr std::uint64_t eight_digit_bytes(std::uint64_t value) {
    // The first four digits above bit 32, the last four below: ceil(2^40 / 10^4) divides exactly
    // below 10^8.
    std::uint64_t lanes = value + (0x100000000 - 10000) * ((value * 0x68DB8BB) >> 40);
    // Each half below 10^4 into pairs, ceil(2^19 / 100); each pair below 100 into digits,
    // ceil(2^10 / 10).
    lanes += (0x10000 - 100) * (((lanes * 0x147B) >> 19) & 0x0000007F0000007F);
    lanes += (0x100 - 10) * (((lanes * 0x67) >> 10) & 0x000F000F000F000F);
    // The last digit came out lowest.
    return __builtin_bswap64(lanes);
}

// '0' in every byte.
inline constexpr std::uint64_t zero_digits = 0x3030303030303030;

// The sixteen digits as characters, the first in the lowest byte of `high`, and how many of them
// are significant, before the trailing "0"s.
struct DigitText {
    std::uint64_t high;
    std::uint64_t low;
    int significant;
};

constexpr DigitText digit_text(std::uint64_t digits) {
    const std::uint64_t high = eight_digit_bytes(digits / 100'000'000);
    const std::uint64_t low = eight_digit_bytes(digits % 100'000'000);
    // The trailing zeros are the zero bytes at the top; the first digit is never 0.
    const int significant =
        low != 0 ? 16 - std::countl_zero(low) / 8 : 8 - std::countl_zero(high) / 8;
    return {high + zero_digits, low + zero_digits, significant};
}

} // namespace talmeron

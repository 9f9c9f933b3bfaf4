// The sixteen-digit decimal form as a whole number, for the texts that lay out its digits
// themselves.
#pragma once

#include <cstdint>

namespace talmeron {

// |value| = digits x 10^(exponent - 16), digits in [10^15, 10^16): the sixteen digits of a nonzero
// finite double rounded to nearest, the trailing zeros that the decimal form drops kept.
struct SixteenDigits {
    std::uint64_t digits;
    int exponent;
};

SixteenDigits sixteen_digits(double value);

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

} // namespace talmeron

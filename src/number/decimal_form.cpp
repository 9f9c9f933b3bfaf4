#include <bit>
#include <cstdint>
#include <cstring>

#include "number/extended_magnitude.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"

namespace talmeron {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the digits are laid out a byte at a time");

// 922 x 2^-64: a little less than half a unit of the sixteenth decimal place of a value in
// [0.1, 1), so that adding it and cutting rounds to nearest.
constexpr std::uint64_t half_unit_below = 922;
constexpr ExtendedMagnitude near_one = {0xFFFFFFFFFFFFFC66, -64}; // 1 - 922 x 2^-64
constexpr std::uint64_t ten_to_the_16 = 10'000'000'000'000'000;

bool at_least(ExtendedMagnitude a, ExtendedMagnitude b) {
    return a.power != b.power ? a.power > b.power : a.significand >= b.significand;
}

// The eight decimal digits of a value below 10^8, one a byte, the first digit in the lowest
// byte: the value is split into halves of four digits, those into pairs, and those into digits,
// each split by a multiplication that divides every lane of the word at once.
std::uint64_t eight_digit_bytes(std::uint64_t value) {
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

} // namespace

DecimalForm decimal_form(double value) {
    DecimalForm form;
    if (value == 0) {
        form.digits.push_back('0');
        return form;
    }
    form.negative = value < 0;
    const ExtendedMagnitude magnitude = magnitude_of_double(value);

    // Decimal exponent estimate from the binary exponent and the top 8 significand bits: the true
    // exponent or one less. The shift is a floor toward minus infinity.
    const std::int64_t e = magnitude.power + 63 + 16383; // biased, as the extended format holds it
    const std::int64_t t = static_cast<std::int64_t>(magnitude.significand >> 56);
    int k = static_cast<int>((0x4D10 * e + 0x4D * (e / 256) + 0x9A * t - 0x134312F4) >> 16);

    ExtendedMagnitude y = powers_of_ten::scale(magnitude, -k);
    if (at_least(y, near_one)) {
        ++k;
        y = times(y, powers_of_ten::negative.units[1]);
    }

    // y in [0.1, 1) as a 72-bit fixed-point fraction: its binary exponent lies between -4 and -1,
    // so the 64-bit significand shifts left by 5 to 8 bits, exactly.
    constexpr int fraction_bits = 72;
    const int shift = y.power + fraction_bits;
    unsigned __int128 fraction = static_cast<unsigned __int128>(y.significand) << shift;
    fraction += static_cast<unsigned __int128>(half_unit_below) << (fraction_bits - 64);

    // The sixteen digits are the integer part of the fraction times 10^16, exactly as sixteen
    // multiplications by ten would give them; the product fits 126 bits.
    const auto d = static_cast<std::uint64_t>((fraction * ten_to_the_16) >> fraction_bits);
    const std::uint64_t high = eight_digit_bytes(d / 100'000'000);
    const std::uint64_t low = eight_digit_bytes(d % 100'000'000);
    constexpr std::uint64_t zeros = 0x3030303030303030;
    const std::uint64_t text[2] = {high + zeros, low + zeros};
    std::memcpy(form.digits.data(), text, sizeof text);
    // The trailing zeros are the zero bytes at the top; the first digit is never 0.
    const int count = low != 0 ? 16 - std::countl_zero(low) / 8 : 8 - std::countl_zero(high) / 8;
    form.digits.set_size(static_cast<std::size_t>(count));
    form.exponent = k;
    return form;
}

} // namespace talmeron

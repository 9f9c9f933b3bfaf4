#include <bit>
#include <cstdint>
#include <cstring>

#include "number/extended_magnitude.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"
#include "number/single_powers.hpp"
#include "number/sixteen_digits.hpp"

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

// The sixteen digits as they are defined: |value| scaled into [0.1, 1) by the chain of table
// products, y, then the integer part of (y + 922 x 2^-64) x 10^16. k is the decimal exponent or
// one less.
SixteenDigits chained_digits(ExtendedMagnitude magnitude, int k) {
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
    // The product with 10^16 fits 126 bits.
    return {static_cast<std::uint64_t>((fraction * ten_to_the_16) >> fraction_bits), k};
}

// |value| x 10^(16 - k) + 922 x 10^16 x 2^-64 (the chain's bias in units of the sixteenth
// place), from one product with the nearest extended power, as a whole part and 64 bits of
// fraction.
struct OneProduct {
    std::uint64_t whole;
    std::uint64_t fraction;
};

OneProduct one_product(ExtendedMagnitude magnitude, int k) {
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
// 2^-7 of a whole number, which it does for about one value in sixty.
constexpr std::uint64_t margin = std::uint64_t{1} << 57;

bool clear_of_whole(const OneProduct& x) {
    return x.fraction + margin >= 2 * margin;
}

} // namespace

SixteenDigits sixteen_digits(double value) {
    const ExtendedMagnitude magnitude = magnitude_of_double(value);

    // Decimal exponent estimate from the binary exponent and the top 8 significand bits: the true
    // exponent or one less. The shift is a floor toward minus infinity.
    const std::int64_t e = magnitude.power + 63 + 16383; // biased, as the extended format holds it
    const std::int64_t t = static_cast<std::int64_t>(magnitude.significand >> 56);
    const int k = static_cast<int>((0x4D10 * e + 0x4D * (e / 256) + 0x9A * t - 0x134312F4) >> 16);

    // The one product where the table holds the power and its whole part is the chain's; the
    // chain behind it. A whole part of 10^16 or more says that k was one less than the exponent.
    if (16 - k <= powers_of_ten::single_highest) {
        OneProduct x = one_product(magnitude, k);
        int exponent = k;
        if (clear_of_whole(x) && x.whole >= ten_to_the_16) {
            ++exponent;
            x = one_product(magnitude, exponent);
        }
        if (clear_of_whole(x)) {
            return {x.whole, exponent};
        }
    }
    return chained_digits(magnitude, k);
}

DecimalForm decimal_form(double value) {
    DecimalForm form;
    if (value == 0) {
        form.digits.push_back('0');
        return form;
    }
    form.negative = value < 0;
    const SixteenDigits sixteen = sixteen_digits(value);
    const std::uint64_t d = sixteen.digits;
    const std::uint64_t high = eight_digit_bytes(d / 100'000'000);
    const std::uint64_t low = eight_digit_bytes(d % 100'000'000);
    const std::uint64_t text[2] = {high + zero_digits, low + zero_digits};
    std::memcpy(form.digits.data(), text, sizeof text);
    // The trailing zeros are the zero bytes at the top; the first digit is never 0.
    const int count = low != 0 ? 16 - std::countl_zero(low) / 8 : 8 - std::countl_zero(high) / 8;
    form.digits.set_size(static_cast<std::size_t>(count));
    form.exponent = sixteen.exponent;
    return form;
}

} // namespace talmeron

/*
 * Turns a double into sixteen decimal digits and an exponent using integer arithmetic.
 * chained_digits scales a magnitude by a power of ten into a fraction below one and reads the
 * digits off a 128-bit product. decimal_form takes the digits from sixteen_digits and lays them
 * out as text with sign and exponent.
 */
#include <cstdint>
#include <cstring>

#include "number/extended_magnitude.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"
#include "number/sixteen_digits.hpp"

namespace talmeron {

namespace {

constexpr ExtendedMagnitude near_one = {0xFFFFFFFFFFFFFC66, -64}; // 1 - 922 x 2^-64

// Comparing powers first is valid only because both significands have their top bit set.
bool at_least(ExtendedMagnitude a, ExtendedMagnitude b) {
    return a.power != b.power ? a.power > b.power : a.significand >= b.significand;
}

} // namespace

SixteenDigits sixteen::chained_digits(ExtendedMagnitude magnitude, int k) {
    ExtendedMagnitude y = powers_of_ten::scale(magnitude, -k);
    // Such a value times 10^16 is within about 0.4998 of 10^16 and would round up to a seventeenth
    // digit, so it is scaled down by ten once more and k rises to match.
    if (at_least(y, near_one)) {
        ++k;
        y = times(y, powers_of_ten::negative.units[1]);
    }
    // y in [0.1, 1) as a 72-bit fixed-point fraction: its binary exponent lies between -4 and -1,
    // so the 64-bit significand shifts left by 5 to 8 bits, exactly.
    constexpr int fraction_bits = 72;
    const int shift = y.power + fraction_bits;
    unsigned __int128 fraction = static_cast<unsigned __int128>(y.significand) << shift;
    // half_unit_below counts in units of 2^-64, so it moves up 8 bits to line up with the 72-bit
    // fraction.
    fraction += static_cast<unsigned __int128>(half_unit_below) << (fraction_bits - 64);
    // The product with 10^16 fits 126 bits.
    return {static_cast<std::uint64_t>((fraction * ten_to_the_16) >> fraction_bits), k};
}

DecimalForm decimal_form(double value) {
    DecimalForm form;
    // Negative zero also returns here, before the sign is set.
    if (value == 0) {
        form.digits.push_back('0');
        return form;
    }
    form.negative = value < 0;
    const SixteenDigits sixteen = sixteen_digits(value);
    const DigitText text = digit_text(sixteen.digits);
    const std::uint64_t words[2] = {text.high, text.low};
    // All sixteen bytes are copied, then the size is cut to the significant digits.
    std::memcpy(form.digits.data(), words, sizeof words);
    form.digits.set_size(static_cast<std::size_t>(text.significant));
    form.exponent = sixteen.exponent;
    return form;
}

} // namespace talmeron

#include <array>
#include <bit>
#include <cstdint>

#include "number/extended_magnitude.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"

namespace talmeron {

namespace {

// 922 x 2^-64: a little less than half a unit of the sixteenth decimal place of a value in
// [0.1, 1), so that adding it and cutting rounds to nearest.
constexpr std::uint64_t half_unit_below = 922;
constexpr ExtendedMagnitude near_one = {0xFFFFFFFFFFFFFC66, -64}; // 1 - 922 x 2^-64
constexpr std::uint64_t ten_to_the_16 = 10'000'000'000'000'000;

bool at_least(ExtendedMagnitude a, ExtendedMagnitude b) {
    return a.power != b.power ? a.power > b.power : a.significand >= b.significand;
}

constexpr auto digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// Eight digits of a value below 10^8, two at a time from a 57-bit fixed-point fraction of
// value / 10^6 (exact for every such value), with no division.
void write_eight_digits(char* out, std::uint32_t value) {
    constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 57) - 1;
    std::uint64_t fixed = std::uint64_t{value} * 144'115'188'076; // ceil(2^57 / 10^6)
    for (int pair = 0; pair < 4; ++pair) {
        const auto two = static_cast<std::uint32_t>(fixed >> 57);
        out[2 * pair] = digit_pairs[2 * two];
        out[2 * pair + 1] = digit_pairs[2 * two + 1];
        fixed = (fixed & fraction_mask) * 100;
    }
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
    std::uint64_t d = static_cast<std::uint64_t>((fraction * ten_to_the_16) >> fraction_bits);
    const auto high = static_cast<std::uint32_t>(d / 100'000'000);
    auto low = static_cast<std::uint32_t>(d % 100'000'000);
    char* digits = form.digits.data();
    write_eight_digits(digits, high);
    int count = 16;
    if (low == 0) {
        count = 8;
        low = high; // never 0: the first digit is not
    } else {
        write_eight_digits(digits + 8, low);
    }
    for (; low % 10 == 0; low /= 10) {
        --count;
    }
    form.digits.set_size(static_cast<std::size_t>(count));
    form.exponent = k;
    return form;
}

} // namespace talmeron

#include <bit>
#include <cstdint>
#include <cstring>

#include "console/floating_point.hpp"
#include "console/number_text.hpp"
#include "console/powers_of_ten.hpp"

namespace talmeron {

namespace {

// 922 x 2^-64: a little less than half a unit of the sixteenth decimal place of a value in
// [0.1, 1), so that adding it and cutting rounds to nearest.
constexpr std::uint64_t half_unit_below = 922;
constexpr ext near_one = 0xFFFFFFFFFFFFFC66p-64L; // 1 - 922 x 2^-64

struct ExtendedParts {
    std::uint64_t significand; // with its explicit integer bit
    int biased_exponent;       // 16383 for [1, 2)
};

ExtendedParts parts_of(ext value) {
    ExtendedParts parts{};
    std::uint16_t sign_and_exponent = 0;
    std::memcpy(&parts.significand, &value, sizeof parts.significand);
    std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof sign_and_exponent);
    parts.biased_exponent = sign_and_exponent & 0x7FFF;
    return parts;
}

} // namespace

DecimalForm decimal_form(double value) {
    DecimalForm form;
    if (value == 0) {
        form.digits.push_back('0');
        return form;
    }
    form.negative = value < 0;
    const ext magnitude = value < 0 ? -ext{value} : ext{value};

    // Decimal exponent estimate from the binary exponent and the top 8 significand bits: the true
    // exponent or one less. The shift is a floor toward minus infinity.
    const ExtendedParts parts = parts_of(magnitude);
    const std::int64_t e = parts.biased_exponent;
    const std::int64_t t = static_cast<std::int64_t>(parts.significand >> 56);
    int k = static_cast<int>((0x4D10 * e + 0x4D * (e / 256) + 0x9A * t - 0x134312F4) >> 16);

    ext y = powers_of_ten::scale(magnitude, -k);
    if (y >= near_one) {
        ++k;
        y *= powers_of_ten::negative.units[0];
    }

    // y in [0.1, 1) as a 72-bit fixed-point fraction: its binary exponent lies between -4 and -1,
    // so the 64-bit significand shifts left by 5 to 8 bits, exactly.
    constexpr int fraction_bits = 72;
    constexpr unsigned __int128 fraction_mask =
        (static_cast<unsigned __int128>(1) << fraction_bits) - 1;
    const ExtendedParts scaled = parts_of(y);
    const int shift = scaled.biased_exponent - 16383 + fraction_bits - 63;
    unsigned __int128 fraction = static_cast<unsigned __int128>(scaled.significand) << shift;
    fraction += static_cast<unsigned __int128>(half_unit_below) << (fraction_bits - 64);

    char digits[16];
    int last_nonzero = 0;
    for (int i = 0; i < 16; ++i) {
        fraction *= 10;
        digits[i] = static_cast<char>('0' + static_cast<int>(fraction >> fraction_bits));
        fraction &= fraction_mask;
        if (digits[i] != '0') {
            last_nonzero = i;
        }
    }
    form.digits.append(std::string_view(digits, static_cast<std::size_t>(last_nonzero) + 1));
    form.exponent = k;
    return form;
}

} // namespace talmeron

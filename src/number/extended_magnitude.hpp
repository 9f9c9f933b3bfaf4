// The number texts' arithmetic in the extended format, done on its integer fields: a positive
// normal value as its 64-bit significand and a power of two, the product of two of them and the
// rounding to a double, each rounded exactly as the format's own operation rounds it (to
// nearest, ties to even). The number texts scale by powers of ten and never leave the format's
// normal range, so no other case arises; the integer forms give the format's bits on every
// processor, in a fraction of the time of its operations.
#pragma once

#include <bit>
#include <cstdint>

#include "core/bit_cast.hpp"

namespace talmeron {

// significand x 2^power, the significand's top bit set.
struct ExtendedMagnitude {
    std::uint64_t significand;
    int power;

    friend constexpr bool operator==(ExtendedMagnitude, ExtendedMagnitude) = default;
};

// A nonzero whole number, exactly.
constexpr ExtendedMagnitude magnitude_of_whole(std::uint64_t whole) {
    const int shift = std::countl_zero(whole);
    return {whole << shift, -shift};
}

// |value| of a nonzero finite double, exactly: a subnormal is normal in the extended format.
constexpr ExtendedMagnitude magnitude_of_double(double value) {
    const auto bits = talmeron::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0) {
        return {(std::uint64_t{1} << 63) | (fraction << 11), biased - 1023 - 63};
    }
    const ExtendedMagnitude whole = magnitude_of_whole(fraction);
    return {whole.significand, whole.power - 1074};
}

// a x b rounded to the 64-bit significand, both and the product within the normal range.
constexpr ExtendedMagnitude times(ExtendedMagnitude a, ExtendedMagnitude b) {
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    const unsigned __int128 product = static_cast<unsigned __int128>(a.significand) * b.significand;
    std::uint64_t high = static_cast<std::uint64_t>(product >> 64);
    auto low = static_cast<std::uint64_t>(product);
    // The product lies in [2^126, 2^128): one shift at most brings its top bit up.
    const std::uint64_t top_clear = (high >> 63) ^ 1;
    high = (high << top_clear) | ((low >> 63) & top_clear);
    low <<= top_clear;
    int power = a.power + b.power + 64 - static_cast<int>(top_clear);
    high +=
        static_cast<std::uint64_t>(low > half) | (static_cast<std::uint64_t>(low == half) & high);
    if (high == 0) { // carried out of all ones
        high = half;
        ++power;
    }
    return {high, power};
}

// m rounded to a double, subnormals included; an infinity from (2 - 2^-53) x 2^1023 up.
constexpr double to_double(ExtendedMagnitude m) {
    int biased = m.power + 63 + 1023; // the double's biased exponent, if normal
    std::uint64_t significand = m.significand;
    if (biased < 1) {
        // Below the normal doubles the significand moves right first, its lost bits kept as a
        // sticky bit.
        const int shift = 1 - biased;
        significand = shift >= 64 ? 1
                                  : (significand >> shift) |
                                        ((significand & ((std::uint64_t{1} << shift) - 1)) != 0);
        biased = 0;
    } else if (biased >= 0x7FF) {
        return talmeron::bit_cast<double>(std::uint64_t{0x7FF0000000000000});
    }
    std::uint64_t kept = significand >> 11;
    const std::uint64_t rest = significand & 0x7FF;
    kept += static_cast<std::uint64_t>(rest > 0x400) |
            (static_cast<std::uint64_t>(rest == 0x400) & kept);
    // kept holds the integer bit at bit 52 for a normal result: adding the exponent field above
    // it lets a carry out of the significand raise the exponent, a subnormal rounded up to 2^52
    // become the smallest normal, and the largest double rounded up become the infinity.
    const std::uint64_t field = biased == 0 ? 0 : static_cast<std::uint64_t>(biased - 1);
    return talmeron::bit_cast<double>((field << 52) + kept);
}

} // namespace talmeron

// The 80-bit extended format in software: a 64-bit significand with an explicit integer bit, a
// 15-bit exponent, subnormals, signed zeros, infinities and NaN, and every operation rounded to
// nearest, ties to even, as the x87 gives it with its precision control at 64 bits. The bits are
// those of the hardware, NaN payloads included, so that a processor without the format computes
// the same last digits as one with it. Everything here is integer arithmetic, and constexpr, so
// that constants formed in the working precision have the same bits on every target.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/bit_cast.hpp"

namespace talmeron {

namespace soft_extended_detail {

using u128 = unsigned __int128;

inline constexpr int bias = 16383;
inline constexpr int all_ones_exponent = 0x7FFF;
inline constexpr std::uint16_t sign_flag = 0x8000;
inline constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
inline constexpr std::uint64_t quiet_bit = std::uint64_t{1} << 62;
inline constexpr std::uint64_t half_of_64 = std::uint64_t{1} << 63;

// A finite nonzero value with its significand shifted up to the integer bit, subnormals
// included: the value is significand x 2^(exponent - bias - 63), the exponent below 1 for a
// subnormal.
struct Unpacked {
    bool negative;
    int exponent;
    std::uint64_t significand;
};

constexpr int leading_zeros(u128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? std::countl_zero(high)
                     : 64 + std::countl_zero(static_cast<std::uint64_t>(value));
}

// value >> count, with every bit shifted out folded into the lowest bit, so that rounding still
// sees whether anything was lost.
constexpr u128 shift_right_sticky(u128 value, int count) {
    if (count <= 0) {
        return value;
    }
    if (count >= 128) {
        return value != 0 ? 1 : 0;
    }
    const u128 lost = value & ((u128{1} << count) - 1);
    return (value >> count) | (lost != 0 ? 1 : 0);
}

} // namespace soft_extended_detail

class SoftExtended {
public:
    constexpr SoftExtended() = default;
    // Exact, as the hardware loads a double (a signalling NaN comes in quieted).
    constexpr SoftExtended(double value) : SoftExtended(from_double(value)) {}
    // Exact: a 64-bit significand holds every integer of up to 64 bits.
    template <std::integral Integer>
    requires(sizeof(Integer) <= 8) constexpr SoftExtended(Integer value)
        : SoftExtended(from_integer(value)) {}
    // Where long double is wider than this type, a silent narrowing would lose digits.
    SoftExtended(long double) = delete;

    // The value of the 80-bit encoding: sign and exponent in 16 bits, then the significand.
    static constexpr SoftExtended from_bits(std::uint16_t sign_exponent,
                                            std::uint64_t significand) {
        SoftExtended value;
        value.sign_exponent_ = sign_exponent;
        value.significand_ = significand;
        return value;
    }
    constexpr std::uint16_t sign_exponent() const { return sign_exponent_; }
    constexpr std::uint64_t significand() const { return significand_; }
    // 0 for zeros and subnormals, 0x7FFF for infinities and NaN, 16383 for [1, 2).
    constexpr int biased_exponent() const {
        return sign_exponent_ & soft_extended_detail::all_ones_exponent;
    }
    constexpr bool sign_bit() const {
        return (sign_exponent_ & soft_extended_detail::sign_flag) != 0;
    }

    constexpr bool is_nan() const {
        return biased_exponent() == soft_extended_detail::all_ones_exponent &&
               (significand_ << 1) != 0;
    }
    constexpr bool is_infinite() const {
        return biased_exponent() == soft_extended_detail::all_ones_exponent &&
               (significand_ << 1) == 0;
    }
    constexpr bool is_zero() const { return biased_exponent() == 0 && significand_ == 0; }

    static constexpr SoftExtended infinity(bool negative = false) {
        return from_bits(sign_and(negative, soft_extended_detail::all_ones_exponent),
                         soft_extended_detail::integer_bit);
    }
    // The NaN that an invalid operation gives: the hardware's "real indefinite".
    static constexpr SoftExtended default_nan() {
        return from_bits(soft_extended_detail::sign_flag | soft_extended_detail::all_ones_exponent,
                         soft_extended_detail::integer_bit | soft_extended_detail::quiet_bit);
    }

    // (mantissa / 2^128) x 2^exponent, the mantissa's top bit set, rounded once to the format: how
    // the type's functions turn their wider results into values.
    static constexpr SoftExtended from_wide(bool negative, soft_extended_detail::u128 mantissa,
                                            int exponent) {
        return round_and_pack(negative, exponent + soft_extended_detail::bias - 1, mantissa);
    }

    // Nearest, ties to even; beyond the double range an infinity. A NaN keeps its sign and the
    // top of its payload, quieted.
    explicit constexpr operator double() const;

    friend constexpr SoftExtended operator-(SoftExtended value) {
        value.sign_exponent_ ^= soft_extended_detail::sign_flag;
        return value;
    }
    friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
        return add(a, b, false);
    }
    friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
        return add(a, b, true);
    }
    friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
        return multiply(a, b);
    }
    friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) { return divide(a, b); }
    constexpr SoftExtended& operator+=(SoftExtended other) { return *this = *this + other; }
    constexpr SoftExtended& operator-=(SoftExtended other) { return *this = *this - other; }
    constexpr SoftExtended& operator*=(SoftExtended other) { return *this = *this * other; }
    constexpr SoftExtended& operator/=(SoftExtended other) { return *this = *this / other; }

    // NaN is unordered and unequal to everything, itself included; the zeros are equal.
    friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
        return compare(a, b) == std::partial_ordering::equivalent;
    }
    friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
        return compare(a, b);
    }

    // The functions of <cmath> that the program uses, found by argument-dependent lookup.
    friend constexpr SoftExtended fabs(SoftExtended value) {
        value.sign_exponent_ &= static_cast<std::uint16_t>(~soft_extended_detail::sign_flag);
        return value;
    }
    friend constexpr bool signbit(SoftExtended value) { return value.sign_bit(); }
    friend constexpr bool isnan(SoftExtended value) { return value.is_nan(); }
    friend constexpr bool isinf(SoftExtended value) { return value.is_infinite(); }
    friend constexpr bool isfinite(SoftExtended value) {
        return value.biased_exponent() != soft_extended_detail::all_ones_exponent;
    }
    friend constexpr SoftExtended trunc(SoftExtended value) { return to_integral(value, false); }
    friend constexpr SoftExtended floor(SoftExtended value) { return to_integral(value, true); }
    // Correctly rounded.
    friend SoftExtended sqrt(SoftExtended value);
    // Within one unit of the last place (half a unit and a few millionths, as measured) for |x|
    // up to 2^31; beyond that a NaN, since the program never reduces a larger argument.
    friend SoftExtended sin(SoftExtended x);
    friend SoftExtended cos(SoftExtended x);
    friend SoftExtended tan(SoftExtended x);
    // Within one unit of the last place (as measured, half a unit) for every argument.
    friend SoftExtended atan(SoftExtended x);

private:
    using Unpacked = soft_extended_detail::Unpacked;
    using u128 = soft_extended_detail::u128;

    static constexpr std::uint16_t sign_and(bool negative, int biased_exponent) {
        return static_cast<std::uint16_t>((negative ? soft_extended_detail::sign_flag : 0) |
                                          biased_exponent);
    }

    constexpr Unpacked unpack() const {
        int exponent = biased_exponent();
        std::uint64_t significand = significand_;
        if (exponent == 0) {
            const int shift = std::countl_zero(significand);
            significand <<= shift;
            exponent = 1 - shift;
        }
        return {sign_bit(), exponent, significand};
    }

    static constexpr SoftExtended quieted(SoftExtended nan) {
        nan.significand_ |= soft_extended_detail::quiet_bit;
        return nan;
    }

    // The hardware's choice when an operand is a NaN: a quiet one before a signalling one, then
    // the larger significand, then the positive one; quieted.
    static constexpr SoftExtended nan_result(SoftExtended a, SoftExtended b) {
        if (!b.is_nan()) {
            return quieted(a);
        }
        if (!a.is_nan()) {
            return quieted(b);
        }
        const bool a_quiet = (a.significand_ & soft_extended_detail::quiet_bit) != 0;
        const bool b_quiet = (b.significand_ & soft_extended_detail::quiet_bit) != 0;
        if (a_quiet != b_quiet) {
            return a_quiet ? a : b;
        }
        if (a.significand_ != b.significand_) {
            return quieted(a.significand_ > b.significand_ ? a : b);
        }
        return quieted(a.sign_bit() ? b : a);
    }

    // value x 2^(exponent - bias - 127) rounded to the format: the top 64 bits of `value` (whose
    // top bit is set) are the significand, the low 64 bits decide the rounding. A result below
    // the normal range is shifted into a subnormal first, and rounded once, there.
    static constexpr SoftExtended round_and_pack(bool negative, int exponent, u128 value) {
        using namespace soft_extended_detail;
        if (exponent < 1) {
            value = shift_right_sticky(value, 1 - exponent);
            exponent = 0;
        }
        std::uint64_t significand = static_cast<std::uint64_t>(value >> 64);
        const auto rest = static_cast<std::uint64_t>(value);
        if (rest > half_of_64 || (rest == half_of_64 && (significand & 1) != 0)) {
            ++significand;
            if (significand == 0) { // carried out of the top bit
                significand = integer_bit;
                ++exponent;
            }
        }
        if (exponent == 0 && (significand & integer_bit) != 0) {
            exponent = 1; // a subnormal rounded up to the smallest normal
        }
        if (exponent >= all_ones_exponent) {
            return infinity(negative);
        }
        return from_bits(sign_and(negative, exponent), significand);
    }

    static constexpr SoftExtended from_double(double value) {
        using namespace soft_extended_detail;
        const auto bits = talmeron::bit_cast<std::uint64_t>(value);
        const bool negative = (bits >> 63) != 0;
        const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (exponent == 0x7FF) {
            return fraction == 0 ? infinity(negative)
                                 : from_bits(sign_and(negative, all_ones_exponent),
                                             integer_bit | quiet_bit | (fraction << 11));
        }
        if (exponent == 0) {
            if (fraction == 0) {
                return from_bits(sign_and(negative, 0), 0);
            }
            const int shift = std::countl_zero(fraction);
            return from_bits(sign_and(negative, bias - 1074 + 63 - shift), fraction << shift);
        }
        return from_bits(sign_and(negative, exponent - 1023 + bias),
                         integer_bit | (fraction << 11));
    }

    template <std::integral Integer>
    static constexpr SoftExtended from_integer(Integer value) {
        if (value == 0) {
            return {};
        }
        bool negative = false;
        std::uint64_t magnitude = static_cast<std::uint64_t>(value);
        if constexpr (std::is_signed_v<Integer>) {
            if (value < 0) {
                negative = true;
                magnitude = std::uint64_t{0} - magnitude; // two's complement, INT64_MIN too
            }
        }
        const int shift = std::countl_zero(magnitude);
        return from_bits(sign_and(negative, soft_extended_detail::bias + 63 - shift),
                         magnitude << shift);
    }

    static constexpr SoftExtended add(SoftExtended a, SoftExtended b, bool subtract) {
        using namespace soft_extended_detail;
        if (a.is_nan() || b.is_nan()) {
            return nan_result(a, b);
        }
        if (subtract) {
            b = -b;
        }
        if (a.is_infinite() || b.is_infinite()) {
            if (a.is_infinite() && b.is_infinite() && a.sign_bit() != b.sign_bit()) {
                return default_nan();
            }
            return a.is_infinite() ? a : b;
        }
        if (a.is_zero() || b.is_zero()) {
            if (a.is_zero() && b.is_zero()) {
                return from_bits(sign_and(a.sign_bit() && b.sign_bit(), 0), 0);
            }
            return a.is_zero() ? b : a;
        }
        Unpacked x = a.unpack();
        Unpacked y = b.unpack();
        if (x.exponent < y.exponent ||
            (x.exponent == y.exponent && x.significand < y.significand)) {
            const Unpacked t = x;
            x = y;
            y = t;
        }
        // Both significands one bit below the top of 128, so the sum cannot carry out; the
        // smaller one aligned with its lost bits kept as a sticky bit.
        const u128 larger = u128{x.significand} << 63;
        const u128 smaller = shift_right_sticky(u128{y.significand} << 63, x.exponent - y.exponent);
        u128 sum = 0;
        bool negative = x.negative;
        if (x.negative == y.negative) {
            sum = larger + smaller;
        } else {
            sum = larger - smaller;
            if (sum == 0) {
                return {}; // an exact cancellation is +0 when rounding to nearest
            }
        }
        const int shift = leading_zeros(sum);
        return round_and_pack(negative, x.exponent + 1 - shift, sum << shift);
    }

    static constexpr SoftExtended multiply(SoftExtended a, SoftExtended b) {
        using namespace soft_extended_detail;
        if (a.is_nan() || b.is_nan()) {
            return nan_result(a, b);
        }
        const bool negative = a.sign_bit() != b.sign_bit();
        if (a.is_infinite() || b.is_infinite()) {
            if (a.is_zero() || b.is_zero()) {
                return default_nan();
            }
            return infinity(negative);
        }
        if (a.is_zero() || b.is_zero()) {
            return from_bits(sign_and(negative, 0), 0);
        }
        const Unpacked x = a.unpack();
        const Unpacked y = b.unpack();
        u128 product = u128{x.significand} * y.significand;
        int exponent = x.exponent + y.exponent - bias + 1;
        if ((product >> 127) == 0) {
            product <<= 1;
            --exponent;
        }
        return round_and_pack(negative, exponent, product);
    }

    static constexpr SoftExtended divide(SoftExtended a, SoftExtended b) {
        using namespace soft_extended_detail;
        if (a.is_nan() || b.is_nan()) {
            return nan_result(a, b);
        }
        const bool negative = a.sign_bit() != b.sign_bit();
        if (a.is_infinite()) {
            return b.is_infinite() ? default_nan() : infinity(negative);
        }
        if (b.is_infinite()) {
            return from_bits(sign_and(negative, 0), 0);
        }
        if (b.is_zero()) {
            return a.is_zero() ? default_nan() : infinity(negative);
        }
        if (a.is_zero()) {
            return from_bits(sign_and(negative, 0), 0);
        }
        const Unpacked x = a.unpack();
        const Unpacked y = b.unpack();
        // A 64-bit quotient with its top bit set; the remainder tells the rounding where the
        // rest lies against one half: above, at or below it, or nothing at all.
        int exponent = x.exponent - y.exponent + bias;
        u128 numerator = u128{x.significand} << 63;
        if (x.significand < y.significand) {
            numerator <<= 1;
            --exponent;
        }
        const auto quotient = static_cast<std::uint64_t>(numerator / y.significand);
        const auto remainder = static_cast<std::uint64_t>(numerator % y.significand);
        std::uint64_t rest = 0;
        if (remainder != 0) {
            const std::uint64_t beyond = y.significand - remainder;
            rest = remainder > beyond    ? 0xC000000000000000
                   : remainder == beyond ? half_of_64
                                         : 0x4000000000000000;
        }
        return round_and_pack(negative, exponent, (u128{quotient} << 64) | rest);
    }

    static constexpr std::partial_ordering compare(SoftExtended a, SoftExtended b) {
        if (a.is_nan() || b.is_nan()) {
            return std::partial_ordering::unordered;
        }
        if (a.is_zero() && b.is_zero()) {
            return std::partial_ordering::equivalent;
        }
        if (a.sign_bit() != b.sign_bit()) {
            return a.sign_bit() ? std::partial_ordering::less : std::partial_ordering::greater;
        }
        // Among values of one sign the encoding orders the magnitudes, subnormals included.
        const auto magnitude = [](SoftExtended v) {
            return (u128{static_cast<std::uint16_t>(v.biased_exponent())} << 64) | v.significand_;
        };
        const u128 x = magnitude(a);
        const u128 y = magnitude(b);
        if (x == y) {
            return std::partial_ordering::equivalent;
        }
        return (x < y) != a.sign_bit() ? std::partial_ordering::less
                                       : std::partial_ordering::greater;
    }

    // The fraction dropped toward zero, or, with `down`, toward minus infinity.
    static constexpr SoftExtended to_integral(SoftExtended value, bool down) {
        using namespace soft_extended_detail;
        if (value.is_nan()) {
            return quieted(value);
        }
        const int exponent = value.biased_exponent();
        if (value.is_infinite() || value.is_zero() || exponent >= bias + 63) {
            return value; // already whole
        }
        const bool negative = value.sign_bit();
        if (exponent < bias) { // |value| < 1
            return negative && down ? SoftExtended{-1} : from_bits(sign_and(negative, 0), 0);
        }
        const int fraction_bits = bias + 63 - exponent;
        const std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
        std::uint64_t significand = value.significand_ & ~fraction_mask;
        int result_exponent = exponent;
        if (down && negative && (value.significand_ & fraction_mask) != 0) {
            significand += std::uint64_t{1} << fraction_bits;
            if (significand == 0) {
                significand = integer_bit;
                ++result_exponent;
            }
        }
        return from_bits(sign_and(negative, result_exponent), significand);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t sign_exponent_ = 0;
};

constexpr SoftExtended::operator double() const {
    using namespace soft_extended_detail;
    const std::uint64_t sign = sign_bit() ? std::uint64_t{1} << 63 : 0;
    if (is_nan()) {
        return talmeron::bit_cast<double>(sign | 0x7FF8000000000000 | ((significand_ << 1) >> 12));
    }
    if (is_infinite()) {
        return talmeron::bit_cast<double>(sign | 0x7FF0000000000000);
    }
    if (is_zero()) {
        return talmeron::bit_cast<double>(sign);
    }
    const Unpacked x = unpack();
    // 53 bits kept of 64: the low 11 decide the rounding; below the normal doubles the
    // significand moves right first, its lost bits kept as a sticky bit.
    int exponent = x.exponent - bias + 1023;
    if (exponent >= 0x7FF) {
        return talmeron::bit_cast<double>(sign | 0x7FF0000000000000);
    }
    std::uint64_t significand = x.significand;
    if (exponent < 1) {
        const int shift = 1 - exponent;
        significand = shift >= 64 ? 1
                                  : (significand >> shift) |
                                        ((significand & ((std::uint64_t{1} << shift) - 1)) != 0);
        exponent = 0;
    }
    std::uint64_t kept = significand >> 11;
    const std::uint64_t rest = significand & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) {
        ++kept; // may carry into the exponent field, which is just what it should do
    }
    // kept holds the integer bit at bit 52 for a normal result; adding the exponent above it
    // lets a carry out of the significand raise the exponent, and a subnormal rounded up to
    // 2^52 become the smallest normal.
    const std::uint64_t biased = exponent == 0 ? 0 : static_cast<std::uint64_t>(exponent - 1);
    const std::uint64_t magnitude = (biased << 52) + kept;
    if (magnitude >= 0x7FF0000000000000) {
        return talmeron::bit_cast<double>(sign | 0x7FF0000000000000);
    }
    return talmeron::bit_cast<double>(sign | magnitude);
}

} // namespace talmeron

template <>
struct std::numeric_limits<talmeron::SoftExtended> {
    using T = talmeron::SoftExtended;

public:
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool is_integer = false;
    static constexpr bool is_exact = false;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr bool has_signaling_NaN = true;
    static constexpr bool is_iec559 = true;
    static constexpr int radix = 2;
    static constexpr int digits = 64;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr std::float_round_style round_style = std::round_to_nearest;

    static constexpr T min() noexcept { return T::from_bits(1, std::uint64_t{1} << 63); }
    static constexpr T max() noexcept { return T::from_bits(0x7FFE, ~std::uint64_t{0}); }
    static constexpr T lowest() noexcept { return T::from_bits(0xFFFE, ~std::uint64_t{0}); }
    static constexpr T epsilon() noexcept {
        return T::from_bits(16383 - 63, std::uint64_t{1} << 63);
    }
    static constexpr T denorm_min() noexcept { return T::from_bits(0, 1); }
    static constexpr T infinity() noexcept { return T::infinity(); }
    static constexpr T quiet_NaN() noexcept { return T::from_bits(0x7FFF, 0xC000000000000000); }
    static constexpr T signaling_NaN() noexcept { return T::from_bits(0x7FFF, 0xA000000000000000); }
};

// The working precision of every formula and the faults of its arithmetic.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/runtime_failure.hpp"
#include "core/soft_extended.hpp"

// The x87's own 80-bit format where the compiler's long double is it (x86), unless the build
// asks for the software type; everywhere else (arm64's and WebAssembly's long double is a quad)
// the software type, which gives the same bits.
#if !defined(TALMERON_SOFT_EXTENDED) && (defined(__x86_64__) || defined(__i386__)) &&              \
    __LDBL_MANT_DIG__ == 64
#define TALMERON_HARDWARE_EXTENDED 1
#else
#define TALMERON_HARDWARE_EXTENDED 0
#endif

namespace talmeron {

// Intermediate steps run in the 80-bit extended format; only named values are doubles.
#if TALMERON_HARDWARE_EXTENDED
using ext = long double;
#else
using ext = SoftExtended;
#endif
static_assert(std::numeric_limits<ext>::digits == 64,
              "the working type must have a 64-bit significand (x86 extended precision)");
static_assert(std::numeric_limits<double>::is_iec559);

// |value| as the extended format holds it: the significand with its integer bit, and the biased
// exponent (16383 for [1, 2), 0 for a subnormal).
struct ExtendedParts {
    std::uint64_t significand;
    int biased_exponent;
};

inline ExtendedParts parts_of(ext value) {
#if TALMERON_HARDWARE_EXTENDED
    ExtendedParts parts{};
    std::uint16_t sign_and_exponent = 0;
    std::memcpy(&parts.significand, &value, sizeof parts.significand);
    std::memcpy(&sign_and_exponent, reinterpret_cast<const char*>(&value) + 8,
                sizeof sign_and_exponent);
    parts.biased_exponent = sign_and_exponent & 0x7FFF;
    return parts;
#else
    return {value.significand(), value.biased_exponent()};
#endif
}

// significand x 2^power, which must be a normal value of the format: exact, and at compile time
// too.
constexpr ext make_ext(std::uint64_t significand, int power) {
#if TALMERON_HARDWARE_EXTENDED
    ext value = static_cast<ext>(significand);
    for (; power > 0; --power) {
        value *= 2;
    }
    for (; power < 0; ++power) {
        value *= ext{0.5};
    }
    return value;
#else
    if (significand == 0) {
        return {};
    }
    const int shift = std::countl_zero(significand);
    return SoftExtended::from_bits(static_cast<std::uint16_t>(16383 + 63 - shift + power),
                                   significand << shift);
#endif
}

// Whether the sign bit is set: also for zeros and NaN.
inline bool sign_bit(ext value) {
    using std::signbit;
    return signbit(value);
}

// Rounds an extended value to the double stored under a name. A value beyond the double range,
// or one that is not a number at all, is an "Overflow".
inline double store_double(ext value, FailureSite site = {}) {
    const double stored = static_cast<double>(value);
    if (!std::isfinite(stored)) {
        raise_failure(error_overflow, site);
    }
    return stored;
}

// Division in the working precision: a nonzero number over zero is "Division by zero", and 0 / 0,
// an invalid operation, is "Overflow".
inline ext divide(ext numerator, ext denominator, FailureSite site = {}) {
    if (denominator == 0) {
        raise_failure(numerator == 0 ? error_overflow : error_division_by_zero, site);
    }
    return numerator / denominator;
}

} // namespace talmeron

// The working type in the tests: the extended value nearest to a platform long double, and the
// software type's bits when an expectation fails.
#pragma once

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>

#include "core/floating_point.hpp"
#include "x87_bits.hpp"

namespace talmeron {

// What GoogleTest shows of a software extended value: its encoding and about its value.
inline void PrintTo(const SoftExtended& value, std::ostream* out) {
    char text[64];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64 " (about %.17g)", value.sign_exponent(),
                  value.significand(), static_cast<double>(value));
    *out << text;
}

namespace testing {

// The extended value nearest to a long double of the platform, ties to even: the value itself
// where long double is the x87 format, its rounding to 64 bits where it is a quad.
inline ext nearest_extended(long double wide) {
    if constexpr (std::numeric_limits<long double>::digits == 64) {
#if TALMERON_HARDWARE_EXTENDED
        return wide;
#elif defined(__x86_64__)
        return soft_from_x87(wide);
#endif
    } else {
        // A positive normal value: 64 bits of its fraction, the rest deciding the rounding.
        int exponent = 0;
        const long double scaled = std::ldexp(std::frexp(wide, &exponent), 64);
        auto significand = static_cast<std::uint64_t>(scaled);
        const long double rest = scaled - static_cast<long double>(significand);
        if (rest > 0.5L || (rest == 0.5L && (significand & 1) != 0)) {
            if (++significand == 0) {
                significand = std::uint64_t{1} << 63;
                ++exponent;
            }
        }
        return make_ext(significand, exponent - 64);
    }
}

} // namespace testing
} // namespace talmeron

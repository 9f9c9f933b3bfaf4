// The x87's 80-bit long double and the software extended type hold the same encoding: these copy
// it from one to the other, bit for bit. Only where long double is the x87 format.
#pragma once

#if defined(__x86_64__) && __LDBL_MANT_DIG__ == 64

#include <cstdint>
#include <cstring>

#include "core/soft_extended.hpp"

namespace talmeron::testing {

inline long double x87_from_soft(SoftExtended value) {
    long double result = 0;
    std::memset(&result, 0, sizeof result);
    const std::uint64_t significand = value.significand();
    const std::uint16_t sign_exponent = value.sign_exponent();
    std::memcpy(&result, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&result) + 8, &sign_exponent, sizeof sign_exponent);
    return result;
}

inline SoftExtended soft_from_x87(long double value) {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&value) + 8, sizeof sign_exponent);
    return SoftExtended::from_bits(sign_exponent, significand);
}

} // namespace talmeron::testing

#endif

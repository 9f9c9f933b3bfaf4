// The working precision of every formula and the faults of its arithmetic.
#pragma once

#include <cmath>
#include <limits>

#include "core/runtime_failure.hpp"

namespace talmeron {

// Intermediate steps run in the 80-bit extended format; only named values are doubles.
using ext = long double;
#if defined(__EMSCRIPTEN__)
// TEMPORARY: WebAssembly's long double is a quad; it stands in for the software extended type,
// which takes its place once that lands. Results may then differ in the last digit.
static_assert(std::numeric_limits<ext>::digits == 113);
#else
static_assert(std::numeric_limits<ext>::digits == 64,
              "the working type must have a 64-bit significand (x86 extended precision)");
#endif
static_assert(std::numeric_limits<double>::is_iec559);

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

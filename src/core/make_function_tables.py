#!/usr/bin/env python3
"""Writes function_tables.hpp: the constants of the software extended type's sine, cosine, tangent
and arctangent, as fixed-point integers. Everything is worked out with Python's exact integers
alone: pi by Machin's formula, each arctangent by Euler's series, the series coefficients as exact
fractions, each rounded once to nearest.

    python3 src/core/make_function_tables.py | clang-format --assume-filename=function_tables.hpp \
        > src/core/function_tables.hpp
"""

from fractions import Fraction
import math

WORK_BITS = 640  # far beyond the 256 bits the widest constant keeps
SCALE = 1 << WORK_BITS


def arctan_of_ratio(p, q):
    """atan(p / q) x 2^WORK_BITS, for 0 <= p <= q, by Euler's series
    atan(x) = x / (1 + x^2) * sum_n (2^2n (n!)^2 / (2n + 1)!) (x^2 / (1 + x^2))^n,
    whose ratio x^2 / (1 + x^2) is at most one half. Each truncated step loses less than one
    unit; the guard bits below make that nothing."""
    guard = 64
    scale = SCALE << guard
    s = p * p + q * q
    term = p * q * scale // s
    total = term
    n = 1
    while term != 0:
        term = term * p * p * 2 * n // (s * (2 * n + 1))
        total += term
        n += 1
    return total >> guard


def rounded(value, bits):
    """A non-negative Fraction or WORK_BITS fixed-point integer, rounded to `bits` fraction bits."""
    if isinstance(value, Fraction):
        scaled = value * (1 << bits)
        whole = scaled.numerator // scaled.denominator
        return whole + (1 if scaled - whole >= Fraction(1, 2) else 0)
    shift = WORK_BITS - bits
    return (value + (1 << (shift - 1))) >> shift


PI = 16 * arctan_of_ratio(1, 5) - 4 * arctan_of_ratio(1, 239)  # x 2^WORK_BITS
assert abs(PI / SCALE - math.pi) < 1e-15

# Terms are kept while the first one left out could still matter: below 2^-100 it cannot move
# a 64-bit result.
NEGLIGIBLE = Fraction(1, 1 << 100)
SQUARE_OF_QUARTER_PI = Fraction(7854, 10000) ** 2  # (pi / 4)^2 < 0.61685, rounded up
ARCTAN_SQUARE = Fraction(1, 63) ** 2               # the reduced arctangent argument stays within 1/63


def series(coefficient, largest):
    """Coefficients c_1.. of 1 - c_1 z + c_2 z^2 - ... up to the last term that matters for
    0 <= z <= largest."""
    terms = []
    k = 1
    while True:
        c = coefficient(k)
        if c * largest**k < NEGLIGIBLE:
            return terms
        terms.append(c)
        k += 1


sine_terms = series(lambda k: Fraction(1, math.factorial(2 * k + 1)), SQUARE_OF_QUARTER_PI)
cosine_terms = series(lambda k: Fraction(1, math.factorial(2 * k)), SQUARE_OF_QUARTER_PI)
arctan_terms = series(lambda k: Fraction(1, 2 * k + 1), ARCTAN_SQUARE)

ARCTAN_STEP_BITS = 5
ARCTAN_STEPS = 1 << ARCTAN_STEP_BITS
arctan_table = [arctan_of_ratio(i, ARCTAN_STEPS) for i in range(ARCTAN_STEPS + 1)]
assert abs(arctan_table[ARCTAN_STEPS] * 4 - PI) < 1 << 8


def u128(value):
    assert 0 <= value < 1 << 128
    return "make_u128(0x%016X, 0x%016X)" % (value >> 64, value & ((1 << 64) - 1))


def limbs(value, count):
    assert 0 <= value < 1 << (64 * count)
    parts = [(value >> (64 * i)) & ((1 << 64) - 1) for i in range(count)]
    assert count == 4
    text = ", ".join("0x%016X" % part for part in parts[:2]) + ",\n"
    return text + " " * 49 + ", ".join("0x%016X" % part for part in parts[2:])


def table(name, values, comment):
    lines = ["// " + comment, "inline constexpr u128 %s[] = {" % name]
    lines += ["    %s," % u128(v) for v in values]
    lines.append("};")
    return "\n".join(lines)


two_over_pi = (2 * SCALE * SCALE // PI) >> (WORK_BITS - 256)  # 2/pi x 2^256, truncated
half_pi = rounded(PI // 2, 127)

print("""// Written by make_function_tables.py; do not edit. The constants of the software extended
// type's functions as fixed-point integers: a name's comment gives its scale.
#pragma once

#include <cstdint>

#include "core/soft_extended.hpp"

namespace talmeron::function_tables {

using u128 = soft_extended_detail::u128;

constexpr u128 make_u128(std::uint64_t high, std::uint64_t low) {
    return (u128{high} << 64) | low;
}

// 2/pi x 2^256, truncated, lowest 64 bits first: enough for the argument reduction of every
// |x| <= 2^31.
inline constexpr std::uint64_t two_over_pi[4] = {%s};

// pi/2 x 2^127, to nearest.
inline constexpr u128 half_pi = %s;
""" % (limbs(two_over_pi, 4), u128(half_pi)))

def split_series(name, terms, head, largest, comment):
    """The first `head` coefficients with 128 bits after the point; the rest, which only ever
    meet z^head or less, with 64 bits after the point of a scale 2^scale that gives the first
    of them its full 64 bits, as far as their terms still count at that scale."""
    tail = terms[head:]
    scale = 0
    while tail[0] * (1 << (scale + 1)) < 1:
        scale += 1
    while tail[-1] * largest ** (len(tail) - 1) * (1 << (64 + scale)) < Fraction(1, 4):
        tail.pop()
    lines = [table(name + "_head", [rounded(c, 128) for c in terms[:head]],
                   comment + " The first %d, x 2^128:" % head)]
    lines.append("// The rest, x 2^%d: partial sums of these need only 64 bits." % (64 + scale))
    lines.append("inline constexpr int %s_tail_scale = %d;" % (name, scale))
    lines.append("inline constexpr std::uint64_t %s_tail[] = {" % name)
    lines += ["    0x%016X," % rounded(c, 64 + scale) for c in tail]
    lines.append("};")
    return "\n".join(lines)


print(split_series("sine", sine_terms, 3, SQUARE_OF_QUARTER_PI,
                   "sin(r)/r = 1 - c1 r^2 + c2 r^4 - ..., c_k = 1/(2k+1)!, for |r| <= pi/4."))
print()
print(split_series("cosine", cosine_terms, 3, SQUARE_OF_QUARTER_PI,
                   "cos(r) = 1 - c1 r^2 + c2 r^4 - ..., c_k = 1/(2k)!, for |r| <= pi/4."))
print()
print(split_series("arctangent", arctan_terms, 1, ARCTAN_SQUARE,
                   "atan(u)/u = 1 - c1 u^2 + c2 u^4 - ..., c_k = 1/(2k+1), for |u| <= 1/63."))
print()
print("inline constexpr int arctangent_step_bits = %d;" % ARCTAN_STEP_BITS)
print("inline constexpr int arctangent_steps = %d;" % ARCTAN_STEPS)
print()
print(table("arctangent_of_step", [rounded(v, 128) for v in arctan_table],
            "atan(i/%d) x 2^128 for i = 0 to %d, to nearest." % (ARCTAN_STEPS, ARCTAN_STEPS)))
print()
print("} // namespace talmeron::function_tables")

// Sine, cosine, tangent and arctangent of the software extended type, in 128-bit fixed point:
// an exact argument reduction, short series on a small interval, one rounding at the end. Only
// integer arithmetic decides a result, so every processor gives the same bits.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/function_tables.hpp"
#include "core/soft_extended.hpp"

namespace talmeron {

namespace {

using soft_extended_detail::bias;
using soft_extended_detail::leading_zeros;
using soft_extended_detail::u128;

// The arctangent's table steps are i / steps, steps = 2^step_bits.
using function_tables::arctangent_step_bits;
using function_tables::arctangent_steps;
static_assert(arctangent_steps == 1 << arctangent_step_bits);

// The high half of a 256-bit product, short of it by at most two units: the low-by-low product
// and the carries of the cross products are left out.
u128 multiply_high(u128 a, u128 b) {
    const auto a1 = static_cast<std::uint64_t>(a >> 64);
    const auto a0 = static_cast<std::uint64_t>(a);
    const auto b1 = static_cast<std::uint64_t>(b >> 64);
    const auto b0 = static_cast<std::uint64_t>(b);
    return u128{a1} * b1 + ((u128{a1} * b0) >> 64) + ((u128{a0} * b1) >> 64);
}

// A positive value (mantissa / 2^128) x 2^exponent with the mantissa's top bit set, or zero
// with a zero mantissa: 128 significant bits at any magnitude.
struct Wide {
    u128 mantissa = 0;
    int exponent = 0;
};

Wide normalized(u128 mantissa, int exponent) {
    if (mantissa == 0) {
        return {};
    }
    const int shift = leading_zeros(mantissa);
    return {mantissa << shift, exponent - shift};
}

Wide product(Wide a, u128 fraction) {
    return normalized(multiply_high(a.mantissa, fraction), a.exponent);
}

// The value as a fixed-point fraction with `fraction_bits` bits after the point.
u128 to_fixed(Wide value, int fraction_bits) {
    const int shift = 128 - fraction_bits - value.exponent;
    if (value.mantissa == 0 || shift >= 128) {
        return 0;
    }
    return shift >= 0 ? value.mantissa >> shift : value.mantissa << -shift;
}

// About 2^255 / d for a d with its top bit set, to some 2^-104 of itself: a double's estimate and
// one Newton step, which never overshoots.
u128 reciprocal(u128 d) {
    constexpr u128 half = u128{1} << 127;
    if (d == half) {
        return ~u128{0};
    }
    // 2^127 / (d / 2^64) lies in (2^63, 2^64]: the estimate's top 64 bits.
    const double estimate = 0x1p127 / static_cast<double>(static_cast<std::uint64_t>(d >> 64));
    const std::uint64_t top =
        estimate >= 0x1p64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
    u128 y = u128{top} << 64;
    const u128 dy = multiply_high(d, y); // d y / 2^255 = dy / 2^127, close to 1
    if (dy <= half) {
        y += 2 * multiply_high(y, half - dy);
    } else {
        y -= 2 * multiply_high(y, dy - half);
    }
    return y;
}

Wide quotient(Wide numerator, Wide denominator) {
    const u128 scaled = multiply_high(numerator.mantissa, reciprocal(denominator.mantissa));
    return normalized(scaled, numerator.exponent - denominator.exponent + 1);
}

// value^2 as a fraction with 128 bits after the point, for a value below 1.
u128 square(Wide value) {
    return to_fixed(normalized(multiply_high(value.mantissa, value.mantissa), 2 * value.exponent),
                    128);
}

// 1 - c1 z + c2 z^2 - ... by Horner's rule from the last term, with 128 bits after the point: the
// partial sums of the tail, which only ever meet z^Head or less, in 64 bits at the tail's own
// scale, those of the head in 128. Every partial sum stays positive for the arguments the callers
// pass; the result falls one unit short when it would be 1 itself.
template <std::size_t Head, std::size_t Tail>
u128 alternating_series(const u128 (&head)[Head], const std::uint64_t (&tail)[Tail], int tail_scale,
                        u128 z) {
    const auto z64 = static_cast<std::uint64_t>(z >> 64);
    std::uint64_t tail_sum = tail[Tail - 1];
    for (std::size_t k = Tail - 1; k-- > 0;) {
        tail_sum = tail[k] - static_cast<std::uint64_t>((u128{z64} * tail_sum) >> 64);
    }
    u128 sum = u128{tail_sum} << (64 - tail_scale);
    for (std::size_t k = Head; k-- > 0;) {
        sum = head[k] - multiply_high(z, sum);
    }
    return ~multiply_high(z, sum);
}

// sin(r) / r and cos(r) for |r| <= pi/4, and atan(u) / u for |u| <= 1/63, given the square.
u128 sine_over_argument(u128 r_squared) {
    using namespace function_tables;
    return alternating_series(sine_head, sine_tail, sine_tail_scale, r_squared);
}
u128 cosine_of(u128 r_squared) {
    using namespace function_tables;
    return alternating_series(cosine_head, cosine_tail, cosine_tail_scale, r_squared);
}
u128 arctangent_over_argument(u128 u_squared) {
    using namespace function_tables;
    return alternating_series(arctangent_head, arctangent_tail, arctangent_tail_scale, u_squared);
}

// |x| = quadrant x pi/2 + r, with |r| <= pi/4; only the quadrant's last two bits count.
struct Reduced {
    unsigned quadrant = 0;
    bool negative = false; // r < 0
    Wide r;
};

// |x| = significand x 2^(unbiased - 63), |x| <= 2^31. Below pi/4 there is nothing to reduce;
// above it, x 2/pi is formed exactly from 256 bits of 2/pi, and its nearest whole number taken
// off. A 64-bit argument near 2^31 comes within some 2^-70 of a multiple of pi/2, so the 256
// bits leave well over the 128 that the reduced argument keeps.
Reduced reduce(std::uint64_t significand, int unbiased) {
    Reduced reduced;
    // Below pi/4 there is nothing to take off: 0xC90FDAA22168C234 x 2^-64 is pi/4 cut to 64
    // bits, and no value of the format is pi/4 itself.
    constexpr std::uint64_t quarter_pi = 0xC90FDAA22168C234;
    if (unbiased < -1 || (unbiased == -1 && significand <= quarter_pi)) {
        reduced.r = {u128{significand} << 64, unbiased + 1};
        return reduced;
    }
    // significand x two_over_pi: 320 bits, of which x 2/pi keeps the binary point 256 + j bits
    // up, j = 63 - unbiased (32 to 64).
    std::uint64_t limbs[5] = {};
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 t = u128{significand} * function_tables::two_over_pi[i] + carry;
        limbs[i] = static_cast<std::uint64_t>(t);
        carry = t >> 64;
    }
    limbs[4] = static_cast<std::uint64_t>(carry);
    const int j = 63 - unbiased;
    std::uint64_t fraction[4]; // x 2/pi less its whole part, 256 bits, lowest limb first
    for (int i = 0; i < 4; ++i) {
        fraction[i] = j == 64 ? limbs[i + 1] : (limbs[i] >> j) | (limbs[i + 1] << (64 - j));
    }
    const std::uint64_t whole = j == 64 ? 0 : limbs[4] >> j;
    reduced.quadrant = static_cast<unsigned>(whole & 3);
    if ((fraction[3] >> 63) != 0) { // at least one half: the next whole number is nearer
        ++reduced.quadrant;
        reduced.negative = true;
        std::uint64_t borrow = 0;
        for (auto& limb : fraction) {
            const std::uint64_t negated = std::uint64_t{0} - limb - borrow;
            borrow = (limb != 0 || borrow != 0) ? 1 : 0;
            limb = negated;
        }
    }
    // The top 128 significant bits of the fraction, and their place.
    int zeros = 0;
    int top = 3;
    while (top >= 0 && fraction[top] == 0) {
        zeros += 64;
        --top;
    }
    if (top < 0) {
        return reduced; // r = 0
    }
    const int shift = std::countl_zero(fraction[top]);
    zeros += shift;
    auto limb_at = [&fraction](int i) { return i >= 0 ? fraction[i] : std::uint64_t{0}; };
    auto shifted = [&](int i) {
        return shift == 0 ? limb_at(i) : (limb_at(i) << shift) | (limb_at(i - 1) >> (64 - shift));
    };
    const u128 fraction_bits = (u128{shifted(top)} << 64) | shifted(top - 1);
    // r = fraction x pi/2, with pi/2 = half_pi / 2^127.
    reduced.r = normalized(multiply_high(fraction_bits, function_tables::half_pi), 1 - zeros);
    return reduced;
}

bool beyond_reduction(const SoftExtended& x) {
    constexpr int limit_exponent = bias + 31; // 2^31 is the largest argument reduced
    return x.biased_exponent() > limit_exponent ||
           (x.biased_exponent() == limit_exponent &&
            x.significand() != soft_extended_detail::integer_bit);
}

// |x| as its significand and exponent; x finite and nonzero.
struct Magnitude {
    std::uint64_t significand;
    int unbiased; // |x| in [2^unbiased, 2^(unbiased + 1))
};

Magnitude magnitude_of(const SoftExtended& x) {
    if (x.biased_exponent() == 0) {
        const int shift = std::countl_zero(x.significand());
        return {x.significand() << shift, 1 - bias - shift};
    }
    return {x.significand(), x.biased_exponent() - bias};
}

enum class Function { sine, cosine, tangent };

// The function of |x| for a finite nonzero |x| <= 2^31, before its sign.
struct Signed {
    bool negative;
    Wide value;
};

Signed of_magnitude(Function function, Magnitude m) {
    const Reduced reduced = reduce(m.significand, m.unbiased);
    if (reduced.r.mantissa == 0) {
        return {false, {}};
    }
    const u128 r_squared = square(reduced.r);
    const bool odd = (reduced.quadrant & 1) != 0;
    switch (function) {
    case Function::sine:
    case Function::cosine: {
        // cos |x| = sin(|x| + pi/2): one quadrant on.
        const unsigned quadrant = reduced.quadrant + (function == Function::cosine ? 1 : 0);
        const bool takes_cosine = (quadrant & 1) != 0;
        const Wide value = takes_cosine ? normalized(cosine_of(r_squared), 0)
                                        : product(reduced.r, sine_over_argument(r_squared));
        // sin r has the sign of r; the quadrant's second bit turns the result over.
        const bool negative = ((quadrant & 2) != 0) != (!takes_cosine && reduced.negative);
        return {negative, value};
    }
    case Function::tangent: {
        const Wide sine = product(reduced.r, sine_over_argument(r_squared));
        const Wide cosine = normalized(cosine_of(r_squared), 0);
        // tan r in an even quadrant, -1 / tan r in an odd one.
        return {reduced.negative != odd, odd ? quotient(cosine, sine) : quotient(sine, cosine)};
    }
    }
    return {false, {}};
}

SoftExtended trigonometric(Function function, SoftExtended x) {
    if (x.is_nan()) {
        return SoftExtended::from_bits(x.sign_exponent(),
                                       x.significand() | soft_extended_detail::quiet_bit);
    }
    if (x.is_infinite() || beyond_reduction(x)) {
        return SoftExtended::default_nan();
    }
    if (x.is_zero()) {
        return function == Function::cosine ? SoftExtended{1} : x;
    }
    const Signed result = of_magnitude(function, magnitude_of(x));
    // Sine and tangent are odd, cosine even.
    const bool negative = result.negative != (function != Function::cosine && x.sign_bit());
    if (result.value.mantissa == 0) {
        return SoftExtended{};
    }
    return SoftExtended::from_wide(negative, result.value.mantissa, result.value.exponent);
}

// atan t for 0 < t < 1, as a fraction with 128 bits after the point: below half a step the series
// alone; above it atan(c) from the table for the step c = i / arctangent_steps nearest t, and the
// series of u = (t - c) / (1 + t c), |u| <= half a step.
Wide arctangent_below_one(Magnitude t) {
    using function_tables::arctangent_of_step;
    if (t.unbiased < -(arctangent_step_bits + 1)) {
        const Wide u{u128{t.significand} << 64, t.unbiased + 1};
        return product(u, arctangent_over_argument(square(u)));
    }
    // t with 127 bits after the point, exact: its lowest bit is at least 2^-69.
    const u128 fixed_t = u128{t.significand} << (64 + t.unbiased);
    // c = i x 2^(127 - step_bits) with 127 bits after the point
    constexpr int step_shift = 127 - arctangent_step_bits;
    const auto step =
        static_cast<unsigned>((fixed_t + (u128{1} << (step_shift - 1))) >> step_shift);
    const u128 c = u128{step} << step_shift;
    const bool below_step = fixed_t < c;
    const u128 difference = below_step ? c - fixed_t : fixed_t - c;
    // 1 + t c with 126 bits after the point, exact, since t's low bits lie far above the bits the
    // shift drops.
    const u128 denominator = (u128{1} << 126) + (((fixed_t >> arctangent_step_bits) * step) >> 1);
    const Wide u = quotient(normalized(difference, 1), normalized(denominator, 2));
    const u128 series = to_fixed(product(u, arctangent_over_argument(square(u))), 128);
    const u128 total =
        below_step ? arctangent_of_step[step] - series : arctangent_of_step[step] + series;
    return normalized(total, 0);
}

// atan t for t >= 1: pi/2 - atan(1/t), the table step c nearest 1/t, and the series of
// u = (1 - c t) / (t + c); from 2 x arctangent_steps (64) up the series of 1/t alone.
Wide arctangent_from_one(Magnitude t) {
    using function_tables::arctangent_of_step;
    using function_tables::half_pi;
    const Wide wide_t{u128{t.significand} << 64, t.unbiased + 1};
    u128 taken_off = 0; // atan(1/t) with 127 bits after the point
    if (t.unbiased >= arctangent_step_bits + 1) {
        const Wide inverse = normalized(reciprocal(wide_t.mantissa), 1 - wide_t.exponent);
        taken_off = to_fixed(product(inverse, arctangent_over_argument(square(inverse))), 127);
    } else {
        // t with 121 bits after the point, exact: t < 64 and its lowest bit is at least 2^-63.
        const u128 fixed_t = u128{t.significand} << (58 + t.unbiased);
        // The step nearest 1/t from a double: any step within about 1/64 serves, and a double's
        // quotient is the same on every processor.
        const double inverse = double{arctangent_steps} /
                               static_cast<double>(SoftExtended::from_bits(
                                   static_cast<std::uint16_t>(t.unbiased + bias), t.significand));
        const auto step =
            static_cast<unsigned>(std::clamp(std::lround(inverse), 1L, long{arctangent_steps}));
        constexpr int one = 121;
        // Exact: t's low bits lie far above the bits the shift drops.
        const u128 c_t = (fixed_t >> arctangent_step_bits) * step;
        const bool negative_u = c_t > (u128{1} << one);
        const u128 numerator = negative_u ? c_t - (u128{1} << one) : (u128{1} << one) - c_t;
        const u128 denominator = fixed_t + (u128{step} << (one - arctangent_step_bits));
        const Wide u = quotient(normalized(numerator, 7), normalized(denominator, 7));
        const u128 series = to_fixed(product(u, arctangent_over_argument(square(u))), 127);
        const u128 step_angle = arctangent_of_step[step] >> 1;
        taken_off = negative_u ? step_angle - series : step_angle + series;
    }
    return normalized(half_pi - taken_off, 1);
}

} // namespace

SoftExtended sin(SoftExtended x) {
    return trigonometric(Function::sine, x);
}

SoftExtended cos(SoftExtended x) {
    return trigonometric(Function::cosine, x);
}

SoftExtended tan(SoftExtended x) {
    return trigonometric(Function::tangent, x);
}

SoftExtended atan(SoftExtended x) {
    if (x.is_nan()) {
        return SoftExtended::quieted(x);
    }
    if (x.is_zero()) {
        return x;
    }
    const bool negative = x.sign_bit();
    Wide result;
    if (x.is_infinite()) {
        result = normalized(function_tables::half_pi, 1);
    } else {
        const Magnitude t = magnitude_of(x);
        result = t.unbiased < 0 ? arctangent_below_one(t) : arctangent_from_one(t);
    }
    return SoftExtended::from_wide(negative, result.mantissa, result.exponent);
}

} // namespace talmeron

// The software extended type against the x87 itself: every basic operation and conversion bit for
// bit on random operands of every exponent and on the hard cases (ties, subnormals, the ends of
// the range, signed zeros, NaN, values at the edge of the double range); sine, cosine, tangent
// and arctangent within one unit of the last place of the hardware's, with the largest error of
// either against a 128-bit reference. Prints its seed, so that any failure can be run again.
// Before the random operands, a fixed sweep that is the same on every run: the edges of the
// exponent range, each with significands of single bits and of runs of ones, every pair of them.
//
//   soft_extended_differential [--pairs N] [--function-pairs N] [--reference-pairs N] [--seed S]
//
// Without --seed the seed comes from the clock, new each run. Exits 1 on any difference beyond what
// is allowed.
#include <quadmath.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/soft_extended.hpp"
#include "x87_bits.hpp"

namespace talmeron {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "the hardware reference is the x87");

using Soft = SoftExtended;

long double hardware(Soft value) {
    return testing::x87_from_soft(value);
}

Soft soft(long double value) {
    return testing::soft_from_x87(value);
}

bool same_bits(Soft a, Soft b) {
    return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

std::string show(Soft value) {
    char text[80];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64 " (%.21Lg)", value.sign_exponent(),
                  value.significand(), hardware(value));
    return text;
}

std::string show(double value) {
    char text[64];
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::snprintf(text, sizeof text, "%016" PRIX64 " (%.17g)", bits, value);
    return text;
}

// The hardware's operations, kept out of line so that the compiler folds none of them.
[[gnu::noinline]] long double hw_add(long double a, long double b) {
    return a + b;
}
[[gnu::noinline]] long double hw_subtract(long double a, long double b) {
    return a - b;
}
[[gnu::noinline]] long double hw_multiply(long double a, long double b) {
    return a * b;
}
[[gnu::noinline]] long double hw_divide(long double a, long double b) {
    return a / b;
}
[[gnu::noinline]] long double hw_negate(long double a) {
    return -a;
}
[[gnu::noinline]] unsigned hw_compare(long double a, long double b) {
    return (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a > b) << 4 | (a >= b) << 5;
}
unsigned soft_compare(Soft a, Soft b) {
    return (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a > b) << 4 | (a >= b) << 5;
}
[[gnu::noinline]] double hw_to_double(long double a) {
    return static_cast<double>(a);
}
[[gnu::noinline]] long double hw_from_double(double a) {
    return a;
}
[[gnu::noinline]] long double hw_from_int64(std::int64_t a) {
    return static_cast<long double>(a);
}
[[gnu::noinline]] long double hw_from_int(int a) {
    return a;
}

// ---------------------------------------------------------------------------------------------
// Operands

constexpr int bias = 16383;

// The canonical encoding of these bits: the integer bit set exactly when the exponent is not 0,
// as every value the hardware computes has it.
Soft canonical(std::uint16_t sign_exponent, std::uint64_t significand) {
    constexpr std::uint64_t top = std::uint64_t{1} << 63;
    if ((sign_exponent & 0x7FFF) == 0) {
        return Soft::from_bits(sign_exponent, significand & ~top);
    }
    return Soft::from_bits(sign_exponent, significand | top);
}

class Operands {
public:
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    std::uint64_t bits() { return random_(); }
    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    // A significand: random, or with only a few bits set, so that exact results and ties are
    // common.
    std::uint64_t significand_bits() {
        if (chance(25)) {
            std::uint64_t s = 0;
            for (int n = 1 + below(4); n > 0; --n) {
                s |= std::uint64_t{1} << below(64);
            }
            return s;
        }
        if (chance(5)) {
            return ~std::uint64_t{0} << below(64); // a run of ones from the top
        }
        return bits();
    }

    // A canonical encoding with this biased exponent: integer bit set for a normal, clear for
    // a subnormal or zero.
    Soft with_exponent(int exponent, bool negative) {
        exponent = std::clamp(exponent, 0, 0x7FFE);
        std::uint64_t s = significand_bits();
        s = exponent == 0 ? s >> 1 : s | (std::uint64_t{1} << 63);
        return Soft::from_bits(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent), s);
    }

    Soft special() {
        static const std::vector<Soft> values = [] {
            std::vector<Soft> v;
            const auto add_both = [&v](std::uint16_t e, std::uint64_t s) {
                v.push_back(Soft::from_bits(e, s));
                v.push_back(Soft::from_bits(static_cast<std::uint16_t>(e | 0x8000), s));
            };
            constexpr std::uint64_t top = std::uint64_t{1} << 63;
            add_both(0, 0);                        // zeros
            add_both(0x7FFF, top);                 // infinities
            add_both(0x7FFF, 0xC000000000000000);  // quiet NaN
            add_both(0x7FFF, 0xC000000000000001);  // quiet NaN with a payload
            add_both(0x7FFF, 0xA000000000000000);  // signalling NaN
            add_both(0x7FFF, 0x8000000000000001);  // signalling NaN, smallest payload
            add_both(0x7FFF, 0xFFFFFFFFFFFFFFFF);  // quiet NaN, largest payload
            add_both(0, 1);                        // smallest subnormal
            add_both(0, top - 1);                  // largest subnormal
            add_both(0, top >> 1);                 // a subnormal of one bit
            add_both(1, top);                      // smallest normal
            add_both(1, ~std::uint64_t{0});        //
            add_both(0x7FFE, ~std::uint64_t{0});   // largest
            add_both(0x7FFE, top);                 //
            add_both(bias, top);                   // 1
            add_both(bias, ~std::uint64_t{0});     // just below 2
            add_both(bias - 1, ~std::uint64_t{0}); // just below 1
            add_both(bias + 1, top);               // 2
            // The double range's edges: the largest double, the halfway point above it and
            // its neighbours, the smallest normal and subnormal doubles and the halfway points
            // below them.
            add_both(bias + 1023, 0xFFFFFFFFFFFFF800);
            add_both(bias + 1023, 0xFFFFFFFFFFFFFC00);
            add_both(bias + 1023, 0xFFFFFFFFFFFFFBFF);
            add_both(bias + 1023, 0xFFFFFFFFFFFFFC01);
            add_both(bias + 1024, top);
            add_both(bias - 1022, top);
            add_both(bias - 1023, ~std::uint64_t{0});
            add_both(bias - 1074, top);
            add_both(bias - 1075, top);
            add_both(bias - 1075, top + 1);
            add_both(bias - 1076, ~std::uint64_t{0});
            add_both(bias - 1023, 0xFFFFFFFFFFFFF800); // a subnormal double's halfway
            add_both(bias - 1023, 0xFFFFFFFFFFFFFC00);
            return v;
        }();
        return values[static_cast<std::size_t>(below(static_cast<int>(values.size())))];
    }

    // Any canonical value: mostly a uniform exponent, sometimes a special value, sometimes a
    // NaN or infinity.
    Soft any() {
        if (chance(6)) {
            return special();
        }
        return with_exponent(below(0x7FFF), chance(50));
    }

    // A second operand for `a` in one of the ways that stress an operation.
    Soft partner(Soft a, char operation) {
        const int ea = a.sign_exponent() & 0x7FFF;
        const bool negative = chance(50);
        switch (below(6)) {
        case 0:
            return any();
        case 1: // exponents close together: cancellation and rounding in sums
            return with_exponent(ea + below(141) - 70, negative);
        case 2: { // a tie: half a unit of a's last place, or an odd multiple of it below
            const int shift = 64 + below(3);
            return canonical(
                static_cast<std::uint16_t>((negative ? 0x8000 : 0) | std::max(ea - shift + 1, 0)),
                (std::uint64_t{1} << 63) | (chance(50) ? 0 : bits() >> below(64)));
        }
        case 3: { // results at the ends of the range
            const int edge = chance(50) ? 0x7FFE : 0;
            const int near = edge + below(130) - 65;
            const int eb = operation == '*' ? near - ea + bias : ea - near + bias;
            return with_exponent(eb, negative);
        }
        case 4:
            return special();
        default:
            return canonical(static_cast<std::uint16_t>((negative ? 0x8000 : 0) | ea),
                             a.significand() ^ (bits() >> (40 + below(24))));
        }
    }

private:
    std::mt19937_64 random_;
};

// The fixed sweep: every exponent at an edge of the format's range, of the double range or of
// the binade of 1, each with the significands of single bits and of runs of ones from either
// end, both signs; in their canonical encodings, so that the integer bit of a subnormal or zero
// is clear and a pattern of exponent 0x7FFF gives an infinity or a NaN.
std::vector<Soft> sweep_values() {
    const int exponents[] = {0,           1,           2,           bias - 1075, bias - 1074,
                             bias - 1023, bias - 1022, bias - 64,   bias - 1,    bias,
                             bias + 1,    bias + 63,   bias + 1023, bias + 1024, 0x7FFD,
                             0x7FFE,      0x7FFF};
    std::vector<std::uint64_t> significands;
    for (const int bit : {0, 1, 2, 10, 11, 12, 31, 32, 51, 52, 53, 61, 62, 63}) {
        significands.push_back(std::uint64_t{1} << bit);
    }
    for (const int length : {1, 2, 11, 12, 52, 53, 54, 63, 64}) {
        const std::uint64_t ones =
            length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
        significands.push_back(ones);                  // from the lowest bit
        significands.push_back(ones << (64 - length)); // from the integer bit down
    }
    std::vector<Soft> values;
    for (const int exponent : exponents) {
        for (const std::uint64_t significand : significands) {
            for (const int sign : {0, 0x8000}) {
                values.push_back(
                    canonical(static_cast<std::uint16_t>(sign | exponent), significand));
            }
        }
    }
    return values;
}

// Each pair of sweep values once, the operation's both orders then checked.
std::vector<std::pair<Soft, Soft>> sweep_pairs(const std::vector<Soft>& values) {
    std::vector<std::pair<Soft, Soft>> pairs;
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = i; j < values.size(); ++j) {
            pairs.emplace_back(values[i], values[j]);
        }
    }
    return pairs;
}

// The i-th operand, or pair of operands, of a check: drawn at random or taken from the sweep.
using UnarySource = std::function<Soft(long)>;
using BinarySource = std::function<std::pair<Soft, Soft>(long)>;

// ---------------------------------------------------------------------------------------------
// Bit for bit

struct Tally {
    std::string name;
    long checked = 0;
    long mismatches = 0;
};

std::vector<Tally> tallies;

void report_mismatch(Tally& tally, const std::string& detail) {
    if (++tally.mismatches <= 5) {
        std::printf("MISMATCH %s: %s\n", tally.name.c_str(), detail.c_str());
    }
}

void check_binary(const std::string& name, char op, long pairs, const BinarySource& operand_pair,
                  const std::function<Soft(Soft, Soft)>& ours,
                  const std::function<long double(long double, long double)>& theirs) {
    Tally tally{name};
    for (long i = 0; i < pairs; ++i) {
        const auto [a, b] = operand_pair(i);
        for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
            const Soft expected = soft(theirs(hardware(x), hardware(y)));
            const Soft got = ours(x, y);
            ++tally.checked;
            if (!same_bits(got, expected)) {
                report_mismatch(tally, show(x) + " " + op + " " + show(y) + " = " + show(got) +
                                           ", hardware " + show(expected));
            }
        }
    }
    tallies.push_back(tally);
}

void check_unary(const std::string& name, long count, const UnarySource& operand,
                 const std::function<Soft(Soft)>& ours,
                 const std::function<long double(long double)>& theirs) {
    Tally tally{name};
    for (long i = 0; i < count; ++i) {
        const Soft x = operand(i);
        const Soft expected = soft(theirs(hardware(x)));
        const Soft got = ours(x);
        ++tally.checked;
        if (!same_bits(got, expected)) {
            report_mismatch(tally,
                            show(x) + " gives " + show(got) + ", hardware " + show(expected));
        }
    }
    tallies.push_back(tally);
}

void check_comparisons(const std::string& name, long pairs, const BinarySource& operand_pair) {
    Tally tally{name};
    for (long i = 0; i < pairs; ++i) {
        const auto [a, b] = operand_pair(i);
        const unsigned expected = hw_compare(hardware(a), hardware(b));
        const unsigned got = soft_compare(a, b);
        ++tally.checked;
        if (got != expected) {
            report_mismatch(tally, show(a) + " against " + show(b));
        }
    }
    tallies.push_back(tally);
}

void check_to_double(Tally& tally, Soft x) {
    const double expected = hw_to_double(hardware(x));
    const double got = static_cast<double>(x);
    ++tally.checked;
    if (std::memcmp(&expected, &got, sizeof got) != 0) {
        report_mismatch(tally, show(x) + " gives " + show(got) + ", hardware " + show(expected));
    }
}

void check_conversions(long count, Operands& operands) {
    Tally to_double{"to double"};
    Tally from_double{"from double"};
    Tally from_integer{"from integers"};
    for (long i = 0; i < count; ++i) {
        // To double: around the double range, across it, and anywhere.
        Soft x = operands.any();
        if (i % 3 != 0) {
            const int edge = operands.chance(50) ? bias + 1023 : bias - 1022;
            x = operands.with_exponent(edge + operands.below(120) - 60, operands.chance(50));
        }
        check_to_double(to_double, x);

        // From double: every bit pattern, NaN included.
        const std::uint64_t pattern =
            operands.chance(10) ? operands.bits() >> operands.below(64) : operands.bits();
        double d = 0;
        std::memcpy(&d, &pattern, sizeof d);
        const Soft widened = soft(hw_from_double(d));
        ++from_double.checked;
        if (!same_bits(Soft{d}, widened)) {
            report_mismatch(from_double,
                            show(d) + " gives " + show(Soft{d}) + ", hardware " + show(widened));
        }

        // From integers of 64 and 32 bits, every magnitude.
        const auto n = static_cast<std::int64_t>(operands.bits() >> operands.below(64));
        const std::int64_t signed_n = operands.chance(50) ? n : -n;
        const auto edge_n = i % 5 == 0 ? std::numeric_limits<std::int64_t>::min() : signed_n;
        from_integer.checked += 2;
        if (!same_bits(Soft{edge_n}, soft(hw_from_int64(edge_n)))) {
            report_mismatch(from_integer, std::to_string(edge_n));
        }
        const auto small = static_cast<int>(signed_n);
        if (!same_bits(Soft{small}, soft(hw_from_int(small)))) {
            report_mismatch(from_integer, std::to_string(small));
        }
    }
    tallies.push_back(to_double);
    tallies.push_back(from_double);
    tallies.push_back(from_integer);
}

// ---------------------------------------------------------------------------------------------
// The four functions

// The place of a finite value among all the values of the format, for distances in units of the
// last place: consecutive values have consecutive places.
__int128 place(Soft value) {
    const __int128 magnitude = (static_cast<__int128>(value.sign_exponent() & 0x7FFF) << 63) |
                               (value.significand() & ~(std::uint64_t{1} << 63));
    return value.sign_bit() ? -magnitude : magnitude;
}

long long ulps_apart(Soft a, Soft b) {
    const __int128 d = place(a) - place(b);
    return static_cast<long long>(d < 0 ? -d : d);
}

// The error of `value` against the exact `reference`, in units of the last place of the value
// of the format nearest the reference.
double error_in_ulps(Soft value, __float128 reference) {
    if (reference == 0) {
        return hardware(value) == 0 ? 0 : 1e9;
    }
    const int exponent = std::max(ilogbq(reference), 1 - bias);
    const __float128 unit = ldexpq(1, exponent - 63);
    return static_cast<double>(fabsq(static_cast<__float128>(hardware(value)) - reference) / unit);
}

struct Worst {
    double error = 0;
    Soft argument;
    void note(double e, Soft x) {
        if (e > error) {
            error = e;
            argument = x;
        }
    }
};

struct FunctionTally {
    const char* name;
    const char* run; // "random" or "sweep"
    long checked = 0;
    long differing = 0;  // in the last bit from the hardware
    long beyond_one = 0; // more than one unit from the hardware, and ours is the one off: a failure
    long hardware_off = 0; // more than one unit apart, where the hardware is more than one off
    long long largest_apart = 0;
    Soft largest_apart_at;
    long referenced = 0;
    Worst ours; // against the 128-bit reference
    Worst theirs;
};

std::vector<FunctionTally> function_tallies;

struct TrigonometricFunction {
    const char* name;
    Soft (*ours)(Soft);
    long double (*theirs)(long double);
    __float128 (*reference)(__float128);
    bool any_argument;
};

Soft soft_sin(Soft x) {
    return sin(x);
}
Soft soft_cos(Soft x) {
    return cos(x);
}
Soft soft_tan(Soft x) {
    return tan(x);
}
Soft soft_atan(Soft x) {
    return atan(x);
}
[[gnu::noinline]] long double hw_sin(long double x) {
    return std::sin(x);
}
[[gnu::noinline]] long double hw_cos(long double x) {
    return std::cos(x);
}
[[gnu::noinline]] long double hw_tan(long double x) {
    return std::tan(x);
}
[[gnu::noinline]] long double hw_atan(long double x) {
    return std::atan(x);
}

// An argument of sine, cosine or tangent: |x| <= 2^31, every binade down to the subnormals,
// often near a multiple of pi/2, where the reduction loses the most.
Soft trigonometric_argument(Operands& operands) {
    const bool negative = operands.chance(50);
    switch (operands.below(8)) {
    case 0: { // near n pi/2
        const __float128 n = static_cast<__float128>(operands.bits() >> operands.below(64 - 30));
        static const __float128 half_pi = acosq(0);
        const long double near = static_cast<long double>(n * half_pi);
        const Soft x = soft(near);
        const auto nudge = static_cast<std::uint64_t>(operands.below(5)) - 2;
        const Soft nudged = Soft::from_bits(x.sign_exponent(), x.significand() + nudge);
        return (nudged.sign_exponent() & 0x7FFF) > bias + 31 || nudged.significand() < (1ull << 63)
                   ? x
                   : (negative ? -nudged : nudged);
    }
    case 1: // anywhere below 2^31, down to the subnormals
        return operands.with_exponent(operands.below(bias + 31), negative);
    case 2:
        return operands.special();
    default: { // the binades the program meets most
        const Soft x = operands.with_exponent(bias - 40 + operands.below(71), negative);
        return x;
    }
    }
}

Soft arctangent_argument(Operands& operands) {
    const bool negative = operands.chance(50);
    switch (operands.below(6)) {
    case 0:
        return operands.any();
    case 1:
        return operands.special();
    case 2: { // near a step i/32 of the table, or its inverse
        const int i = 1 + operands.below(32);
        const long double step = i / 32.0L;
        Soft x = soft(operands.chance(50) ? step : 1 / step);
        x = canonical(x.sign_exponent(), x.significand() ^ (operands.bits() >> 40));
        return negative ? -x : x;
    }
    default:
        return operands.with_exponent(bias - 40 + operands.below(80), negative);
    }
}

void check_function(const TrigonometricFunction& f, const char* run, long count,
                    long with_reference, const UnarySource& argument) {
    FunctionTally tally{};
    tally.name = f.name;
    tally.run = run;
    for (long i = 0; i < count; ++i) {
        Soft x = argument(i);
        if (!f.any_argument && !x.is_nan() &&
            ((x.sign_exponent() & 0x7FFF) > bias + 31 ||
             ((x.sign_exponent() & 0x7FFF) == bias + 31 && x.significand() != 1ull << 63))) {
            x = Soft::from_bits(
                static_cast<std::uint16_t>((x.sign_exponent() & 0x8000) | (bias + 30)),
                x.significand());
        }
        const Soft expected = soft(f.theirs(hardware(x)));
        const Soft got = f.ours(x);
        ++tally.checked;
        if (expected.is_nan() || got.is_nan() || expected.is_infinite() || got.is_infinite()) {
            if (!same_bits(got, expected)) {
                ++tally.beyond_one;
                if (tally.beyond_one <= 5) {
                    std::printf("MISMATCH %s(%s) = %s, hardware %s\n", f.name, show(x).c_str(),
                                show(got).c_str(), show(expected).c_str());
                }
            }
            continue;
        }
        const long long apart = ulps_apart(got, expected);
        if (apart > 0) {
            ++tally.differing;
        }
        if (apart > tally.largest_apart) {
            tally.largest_apart = apart;
            tally.largest_apart_at = x;
        }
        // Against the reference: a share of the arguments, and every one where the two are
        // more than one unit apart, which is allowed only where the hardware itself is more
        // than one unit from the exact value, and ours is not.
        if (i >= with_reference && apart <= 1) {
            continue;
        }
        const __float128 exact = f.reference(static_cast<__float128>(hardware(x)));
        const double our_error = error_in_ulps(got, exact);
        const double their_error = error_in_ulps(expected, exact);
        ++tally.referenced;
        tally.ours.note(our_error, x);
        tally.theirs.note(their_error, x);
        if (apart <= 1) {
            continue;
        }
        if (their_error > 1 && our_error <= 1) {
            if (++tally.hardware_off <= 3) {
                std::printf("note: %s(%s) = %s, hardware %s: %lld units apart, the hardware "
                            "%.4f units from the exact value, ours %.4f\n",
                            f.name, show(x).c_str(), show(got).c_str(), show(expected).c_str(),
                            apart, their_error, our_error);
            }
        } else if (++tally.beyond_one <= 5) {
            std::printf("MISMATCH %s(%s) = %s, hardware %s: %lld units apart\n", f.name,
                        show(x).c_str(), show(got).c_str(), show(expected).c_str(), apart);
        }
    }
    function_tallies.push_back(tally);
}

long argument(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return std::strtol(argv[i + 1], nullptr, 0);
        }
    }
    return fallback;
}

int run(int argc, char** argv) {
    const long pairs = argument(argc, argv, "--pairs", 1'000'000);
    const long function_pairs = argument(argc, argv, "--function-pairs", pairs);
    const long reference_pairs = argument(argc, argv, "--reference-pairs", function_pairs / 10);
    const auto clock_seed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::uint64_t seed = clock_seed;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0) {
            seed = std::strtoull(argv[i + 1], nullptr, 0);
        }
    }
    std::printf("seed %" PRIu64 " (run again with --seed %" PRIu64 ")\n", seed, seed);
    std::printf("%ld operand pairs per operation, both orders; %ld arguments per function, %ld of "
                "them against the 128-bit reference\n",
                pairs, function_pairs, reference_pairs);
    std::fflush(stdout);
    Operands operands(seed);
    const std::vector<Soft> sweep = sweep_values();
    const std::vector<std::pair<Soft, Soft>> swept_pairs = sweep_pairs(sweep);
    const auto sweep_count = static_cast<long>(sweep.size());
    const auto swept_pair_count = static_cast<long>(swept_pairs.size());
    const UnarySource swept = [&](long i) { return sweep[static_cast<std::size_t>(i)]; };
    const BinarySource swept_pair = [&](long i) {
        return swept_pairs[static_cast<std::size_t>(i)];
    };
    std::printf("sweep: %ld values, %ld pairs\n", sweep_count, swept_pair_count);
    std::fflush(stdout);

    struct Binary {
        const char* name;
        char op;
        Soft (*ours)(Soft, Soft);
        long double (*theirs)(long double, long double);
    };
    const Binary binaries[] = {
        {"add", '+', [](Soft a, Soft b) { return a + b; }, hw_add},
        {"subtract", '-', [](Soft a, Soft b) { return a - b; }, hw_subtract},
        {"multiply", '*', [](Soft a, Soft b) { return a * b; }, hw_multiply},
        {"divide", '/', [](Soft a, Soft b) { return a / b; }, hw_divide},
    };
    struct Unary {
        const char* name;
        Soft (*ours)(Soft);
        long double (*theirs)(long double);
    };
    const Unary unaries[] = {
        {"negate", [](Soft a) { return -a; }, hw_negate},
        {"fabs", [](Soft a) { return fabs(a); }, [](long double a) { return std::fabs(a); }},
        {"sqrt", [](Soft a) { return sqrt(a); }, [](long double a) { return std::sqrt(a); }},
        {"trunc", [](Soft a) { return trunc(a); }, [](long double a) { return std::trunc(a); }},
        {"floor", [](Soft a) { return floor(a); }, [](long double a) { return std::floor(a); }},
    };
    const TrigonometricFunction functions[] = {
        {"sin", soft_sin, hw_sin, sinq, false},
        {"cos", soft_cos, hw_cos, cosq, false},
        {"tan", soft_tan, hw_tan, tanq, false},
        {"atan", soft_atan, hw_atan, atanq, true},
    };

    for (const Binary& o : binaries) {
        check_binary(std::string(o.name) + ", sweep", o.op, swept_pair_count, swept_pair, o.ours,
                     o.theirs);
    }
    for (const Unary& o : unaries) {
        check_unary(std::string(o.name) + ", sweep", sweep_count, swept, o.ours, o.theirs);
    }
    check_comparisons("comparisons, sweep", swept_pair_count, swept_pair);
    Tally swept_to_double{"to double, sweep"};
    for (const Soft x : sweep) {
        check_to_double(swept_to_double, x);
    }
    tallies.push_back(swept_to_double);
    for (const auto& f : functions) {
        check_function(f, "sweep", sweep_count, sweep_count, swept);
    }

    for (const Binary& o : binaries) {
        check_binary(
            o.name, o.op, pairs,
            [&](long) {
                const Soft a = operands.any();
                return std::pair{a, operands.partner(a, o.op)};
            },
            o.ours, o.theirs);
    }
    for (const Unary& o : unaries) {
        check_unary(
            o.name, pairs,
            [&](long i) {
                // A quarter of the values with a fraction to drop, for trunc and floor.
                return i % 4 == 0 ? operands.with_exponent(bias - 2 + operands.below(68),
                                                           operands.chance(50))
                                  : operands.any();
            },
            o.ours, o.theirs);
    }
    check_comparisons("comparisons", pairs, [&](long i) {
        const Soft a = operands.any();
        const Soft b = operands.partner(a, '<');
        return std::pair{a, i % 8 == 0 ? a : i % 8 == 1 ? -a : b};
    });
    check_conversions(pairs, operands);
    for (const auto& f : functions) {
        check_function(f, "random", function_pairs, reference_pairs, [&](long) {
            return f.any_argument ? arctangent_argument(operands)
                                  : trigonometric_argument(operands);
        });
    }

    bool failed = false;
    std::printf("\n%-20s %12s %10s\n", "operation", "checked", "differing");
    for (const Tally& t : tallies) {
        std::printf("%-20s %12ld %10ld\n", t.name.c_str(), t.checked, t.mismatches);
        failed = failed || t.mismatches != 0;
    }
    std::printf("\nfunctions: arguments checked; results differing from the hardware's; more than "
                "one unit apart where the hardware is more than one unit off; where ours is (a "
                "failure)\n");
    for (const FunctionTally& t : function_tallies) {
        std::printf("%-5s %-6s %10ld checked %8ld differ %6ld hardware off %4ld failures\n", t.name,
                    t.run, t.checked, t.differing, t.hardware_off, t.beyond_one);
        std::printf("      largest distance from the hardware: %lld units, at %s\n",
                    t.largest_apart, show(t.largest_apart_at).c_str());
        std::printf("      largest error against the 128-bit reference (%ld arguments): ours "
                    "%.6f units at %s\n",
                    t.referenced, t.ours.error, show(t.ours.argument).c_str());
        std::printf("      %*s hardware %.6f units at %s\n", 56, "", t.theirs.error,
                    show(t.theirs.argument).c_str());
        failed = failed || t.beyond_one != 0 || t.ours.error > 1;
    }
    std::printf("\n%s (seed %" PRIu64 ")\n", failed ? "FAILED" : "passed", seed);
    return failed ? 1 : 0;
}

} // namespace
} // namespace talmeron

int main(int argc, char** argv) {
    return talmeron::run(argc, argv);
}

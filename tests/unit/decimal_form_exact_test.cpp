// An independent check of decimal_form, the sixteen-digit decimal form: over a large
// set of doubles, its result must be the exact decimal value of the double rounded to sixteen
// significant digits, to nearest. The exact value comes from integer arithmetic in this file alone.
//
// The oracle. A finite double is x = M x 2^E with a whole M below 2^53. For E >= 0 its value is
// the whole number M x 2^E; for E < 0 it is M x 5^-E with the point moved -E places to the left,
// since 2^E = 5^-E / 10^-E. Those whole numbers are held as naturals in base 10^9 (a vector of
// 32-bit limbs, each below 10^9), so that their decimal digits can be read off the limbs, and the
// only operation needed is the product by a small factor with carry, which is a division with
// remainder by 10^9. The powers 2^n and 5^n come from tables built once by repeated products.
//
// Near halfway points. decimal_form scales in the extended format and adds 922 x 2^-64, a little
// less than half a unit of the sixteenth place, so the rounding of a value within that scaling
// error of a halfway point is the algorithm's own. The error is bounded: the algorithm takes at
// most three table powers and three products for 10^-k, then one factor 0.1 and its product, each
// rounded once to the 64-bit significand, so the scaled value is off by at most 8 x 2^-64 of
// itself (taken here as 8.01 x 2^-64), that is by (D + 1) x 8.01 x 2^-64 units of the sixteenth
// place for a value whose first sixteen digits read D; the 922 falls short of half a unit by a
// further 0.000183 units. A value whose digits after the sixteenth lie in that band around one
// half is "near halfway": for it either 16-digit neighbour is accepted, and when decimal_form
// picks the one that is not the exact rounding to nearest, the exact check is skipped for that
// value, and counted. Both counts are printed and bounded, so that a skip rule gone wrong cannot
// hide faults: the band may hold at most 1 % of a sample (about 0.4 % of random bit patterns fall
// in it) and the skipped values at most 0.1 % (about 0.02 % of them are skipped). An exact tie
// (seventeen digits, the last a 5) lies in the band; it counts as rounding down here.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "number/number_text.hpp"

namespace talmeron {
namespace {

constexpr std::uint32_t limb_base = 1'000'000'000; // 10^9
constexpr int limb_digits = 9;

// A natural number in base 10^9, lowest limb first, no zero limb at the top (zero: no limbs).
using Natural = std::vector<std::uint32_t>;

// p x factor, factor below 2^32: each limb product stays below 10^9 x 2^32 < 2^62.
Natural times_small(const Natural& p, std::uint64_t factor) {
    Natural result;
    result.reserve(p.size() + 2);
    std::uint64_t carry = 0;
    for (const std::uint32_t limb : p) {
        const std::uint64_t v = limb * factor + carry;
        result.push_back(static_cast<std::uint32_t>(v % limb_base));
        carry = v / limb_base;
    }
    while (carry != 0) {
        result.push_back(static_cast<std::uint32_t>(carry % limb_base));
        carry /= limb_base;
    }
    while (!result.empty() && result.back() == 0) {
        result.pop_back();
    }
    return result;
}

// p x m for m below 2^53: m = m1 x 10^9 + m0, so limb i of the product gathers p[i] x m0 and
// p[i - 1] x m1, below 10^18 and 9.1 x 10^15, and a carry below 1.01 x 10^9: under 2^63.
void times_significand(const Natural& p, std::uint64_t m, Natural& result) {
    const std::uint64_t m0 = m % limb_base;
    const std::uint64_t m1 = m / limb_base;
    const std::size_t size = p.size();
    const std::uint32_t* const limbs = p.data();
    result.assign(size + 2, 0);
    std::uint32_t* const out = result.data();
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size + 2; ++i) {
        std::uint64_t v = carry;
        if (i < size) {
            v += limbs[i] * m0;
        }
        if (i >= 1 && i <= size) {
            v += limbs[i - 1] * m1;
        }
        out[i] = static_cast<std::uint32_t>(v % limb_base);
        carry = v / limb_base;
    }
    while (!result.empty() && result.back() == 0) {
        result.pop_back();
    }
}

// base^0 .. base^top, each the one before times base.
std::vector<Natural> power_table(std::uint64_t base, int top) {
    std::vector<Natural> table;
    table.reserve(static_cast<std::size_t>(top) + 1);
    table.push_back(Natural{1});
    for (int n = 1; n <= top; ++n) {
        table.push_back(times_small(table.back(), base));
    }
    return table;
}

const std::vector<Natural>& powers_of_two() {
    static const std::vector<Natural> table = power_table(2, 1024); // E <= 971 + 52
    return table;
}

const std::vector<Natural>& powers_of_five() {
    static const std::vector<Natural> table = power_table(5, 1074); // -E <= 1074
    return table;
}

// The exact decimal value of a finite nonzero |x|: 0.lead... x 10^point, where lead holds the
// first digits of the whole digit string (the first not 0) and rest_nonzero tells whether any
// digit after those in lead is not 0. Built without allocating, to keep the sanitizer build fast.
constexpr std::size_t lead_length = 45; // 16 digits, 18 for the tail, and some to show

struct ExactDecimal {
    std::array<char, lead_length + limb_digits> lead{};
    std::size_t lead_size = 0;
    bool rest_nonzero = false;
    int point = 0;
    int digit_count = 0; // of the whole string

    std::string_view lead_text() const { return {lead.data(), lead_size}; }
    // The digits from position first (from 0) on, count of them as one whole number, zeros
    // beyond lead_size.
    std::uint64_t digits_at(std::size_t first, std::size_t count) const {
        std::uint64_t value = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            value = value * 10 + (i < lead_size ? static_cast<std::uint64_t>(lead[i] - '0') : 0);
        }
        return value;
    }
};

ExactDecimal exact_decimal(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    int e = -1074;
    if (biased != 0) {
        m |= std::uint64_t{1} << 52;
        e = biased - 1075;
    }
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;

    static Natural n; // reused: its capacity stays, so no allocation after the first values
    int places = 0;   // digits after the point
    if (e >= 0) {
        times_significand(powers_of_two()[static_cast<std::size_t>(e)], m, n);
    } else {
        times_significand(powers_of_five()[static_cast<std::size_t>(-e)], m, n);
        places = -e;
    }

    ExactDecimal exact;
    char top[limb_digits];
    int top_size = 0;
    for (std::uint32_t limb = n.back(); limb != 0; limb /= 10) {
        top[top_size++] = static_cast<char>('0' + limb % 10);
    }
    while (top_size > 0) {
        exact.lead[exact.lead_size++] = top[--top_size];
    }
    exact.digit_count = static_cast<int>(exact.lead_size + limb_digits * (n.size() - 1));
    exact.point = exact.digit_count - places;
    std::size_t i = n.size() - 1;
    while (i > 0 && exact.lead_size < lead_length) {
        --i;
        std::uint32_t limb = n[i];
        for (int d = limb_digits - 1; d >= 0; --d) {
            exact.lead[exact.lead_size + static_cast<std::size_t>(d)] =
                static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        exact.lead_size += limb_digits;
    }
    for (std::size_t j = 0; j < i; ++j) {
        exact.rest_nonzero = exact.rest_nonzero || n[j] != 0;
    }
    for (; exact.lead_size > lead_length; --exact.lead_size) {
        exact.rest_nonzero = exact.rest_nonzero || exact.lead[exact.lead_size - 1] != '0';
    }
    return exact;
}

// A 16-digit decimal: the whole number its digits spell, without trailing zeros (zero: 0), and
// the exponent, |value| = 0.digits x 10^exponent.
struct Expected {
    std::uint64_t digits = 0;
    int exponent = 0;
};

std::uint64_t without_trailing_zeros(std::uint64_t d) {
    while (d != 0 && d % 10 == 0) {
        d /= 10;
    }
    return d;
}

// What the exact value allows: the rounding to nearest and, near a halfway point, the other
// neighbour too.
struct Verdict {
    Expected nearest;
    Expected other; // meaningful when near_halfway
    bool near_halfway = false;
    ExactDecimal exact;
};

constexpr long double unit_error_per_d = 8.01L * 0x1p-64L;                 // x (D + 1), in units
constexpr long double half_unit_shortfall = 0.5L - 922 * 0x1p-64L * 1e16L; // about 0.000183

Verdict judge(double x) {
    Verdict verdict;
    verdict.exact = exact_decimal(x);
    const ExactDecimal& exact = verdict.exact;
    const std::uint64_t d = exact.digits_at(0, 16);     // the first sixteen digits
    const std::uint64_t tail = exact.digits_at(16, 18); // the next eighteen
    bool sticky = exact.rest_nonzero;
    for (std::size_t i = 34; i < exact.lead_size; ++i) {
        sticky = sticky || exact.lead[i] != '0';
    }
    constexpr std::uint64_t half = 500'000'000'000'000'000;

    const Expected down{without_trailing_zeros(d), exact.point};
    Expected up{without_trailing_zeros(d + 1), exact.point};
    if (d + 1 == 10'000'000'000'000'000) {
        up = {1, exact.point + 1};
    }
    const bool round_up = tail > half || (tail == half && sticky);
    verdict.nearest = round_up ? up : down;
    verdict.other = round_up ? down : up;

    const long double t = static_cast<long double>(tail) * 1e-18L; // within 1e-18 of the tail
    const long double error = static_cast<long double>(d + 1) * unit_error_per_d + 1e-9L;
    verdict.near_halfway = t >= 0.5L - error && t <= 0.5L + half_unit_shortfall + error;
    return verdict;
}

struct Tally {
    long checked = 0;
    long near_halfway = 0;
    long skipped = 0; // near halfway and rounded to the other neighbour
    long mismatches = 0;
};

std::string show(bool negative, std::string_view digits, int exponent) {
    return std::string(negative ? "-" : "+") + "0." + std::string(digits) + " x 10^" +
           std::to_string(exponent);
}

std::string show(bool negative, const Expected& expected) {
    return show(negative, std::to_string(expected.digits), expected.exponent);
}

// The digits of a form as a whole number, when they are well formed: 1 to 16 decimal digits,
// neither the first nor the last 0, or the single 0 of zero.
bool digits_value(std::string_view digits, bool zero, std::uint64_t& value) {
    if (zero) {
        value = 0;
        return digits == "0";
    }
    if (digits.empty() || digits.size() > 16 || digits.front() == '0' || digits.back() == '0') {
        return false;
    }
    value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

void check_value(double x, Tally& tally) {
    ++tally.checked;
    const DecimalForm form = decimal_form(x);
    const bool negative = x < 0;
    Verdict verdict;
    if (x != 0) {
        verdict = judge(x);
    }
    std::uint64_t actual = 0;
    const bool well_formed =
        digits_value(form.digits.view(), x == 0, actual) && form.negative == negative;
    auto matches = [&](const Expected& expected) {
        return well_formed && actual == expected.digits && form.exponent == expected.exponent;
    };
    if (matches(verdict.nearest)) {
        if (verdict.near_halfway) {
            ++tally.near_halfway;
        }
        return;
    }
    if (verdict.near_halfway) {
        ++tally.near_halfway;
        if (matches(verdict.other)) {
            ++tally.skipped;
            return;
        }
    }
    ++tally.mismatches;
    if (tally.mismatches <= 20) {
        char value_text[80];
        std::snprintf(value_text, sizeof value_text, "%a (%.17g)", x, x);
        ADD_FAILURE() << "decimal_form(" << value_text << ")\n  exact    0."
                      << verdict.exact.lead_text() << (verdict.exact.rest_nonzero ? "..." : "")
                      << " x 10^" << verdict.exact.point << "\n  expected "
                      << show(negative, verdict.nearest)
                      << (verdict.near_halfway ? " (near halfway; also accepted " +
                                                     show(negative, verdict.other) + ")"
                                               : std::string())
                      << "\n  actual   " << show(form.negative, form.digits.view(), form.exponent);
    }
}

void report_and_bound(const char* what, const Tally& tally) {
    std::printf(
        "[ exact    ] %s: %ld values, %ld near halfway, %ld of them skipped (rounded to the "
        "other neighbour), %ld mismatches\n",
        what, tally.checked, tally.near_halfway, tally.skipped, tally.mismatches);
    std::fflush(stdout);
    EXPECT_EQ(tally.mismatches, 0) << what;
    EXPECT_LE(tally.near_halfway * 100, tally.checked) << what << ": more than 1 % near halfway";
    EXPECT_LE(tally.skipped * 1000, tally.checked) << what << ": more than 0.1 % skipped";
}

TEST(DecimalFormExact, OracleKnownExpansions) {
    struct Known {
        double value;
        const char* lead;
        int point;
        int digit_count;
    };
    // From the exact binary-to-decimal expansions of these doubles.
    const Known cases[] = {
        {0.1, "100000000000000005551115123125782702118158340", 0, 55},
        {std::numeric_limits<double>::denorm_min(), "494065645841246544176568792868221372365059802",
         -323, 751},
        {std::numeric_limits<double>::max(), "179769313486231570814527423731704356798070567", 309,
         309},
        {std::numeric_limits<double>::min(), "222507385850720138309023271733240406421921598", -307,
         715},
        {1.0 / 3, "333333333333333314829616256247390992939472198", 0, 54},
        {123.45, "123450000000000002842170943040400743484497070", 3, 49},
        {1e23, "99999999999999991611392", 23, 23},
        {9.95, "994999999999999928945726423989981412887573242", 1, 49},
        {1.0, "1", 1, 1},
        {-0.5, "5", 0, 1},
        {1e22, "10000000000000000000000", 23, 23},
    };
    for (const Known& c : cases) {
        const ExactDecimal exact = exact_decimal(std::fabs(c.value));
        EXPECT_EQ(exact.lead_text(), c.lead) << c.value;
        EXPECT_EQ(exact.point, c.point) << c.value;
        EXPECT_EQ(exact.digit_count, c.digit_count) << c.value;
        EXPECT_EQ(exact.rest_nonzero, exact.digit_count > static_cast<int>(lead_length)) << c.value;
    }
}

// The 16-digit rounding carries out of sixteen 9s into 1 followed by zeros and raises the
// exponent: each of these doubles is the nearest to its power of ten and lies just below it, its
// seventeenth and later digits reading 7 to 9, far from a halfway point.
TEST(DecimalFormExact, PinnedPowerOfTenCarries) {
    struct Pinned {
        double value;
        const char* digits;
        int exponent;
    };
    const Pinned cases[] = {
        {0x1.cd2b297d889bcp-54, "1", -15},   // 1e-16 = 0.9999999999999999790977.. x 10^-16
        {0x1.6849b86a12b9bp-47, "1", -13},   // 1e-14 = 0.9999999999999999988193.. x 10^-14
        {0x1.19799812dea11p-40, "1", -11},   // 1e-12 = 0.9999999999999999798866.. x 10^-12
        {0x1.d83c94fb6d2acp-64, "1", -18},   // 1e-19 = 0.9999999999999999752459.. x 10^-19
        {0x1.e9e369aa2b597p-662, "1", -198}, // 1e-199 = 0.9999999999999999821002.. x 10^-199
        {0x1.2a5568b9f52f4p+518, "1", 157},  // 1e156 = 0.9999999999999999833591.. x 10^156
        {0x1.c7b1f3cac7433p+1019, "1", 308}, // 1e307 = 0.9999999999999999860310.. x 10^307
        // No carry: the double of 1e23 is 99999999999999991611392, and 1e22 is exact.
        {1e23, "9999999999999999", 23},
        {1e22, "1", 23},
    };
    for (const Pinned& c : cases) {
        for (const double value : {c.value, -c.value}) {
            const DecimalForm form = decimal_form(value);
            EXPECT_EQ(form.negative, value < 0) << std::hexfloat << value;
            EXPECT_EQ(form.digits.view(), c.digits) << std::hexfloat << value;
            EXPECT_EQ(form.exponent, c.exponent) << std::hexfloat << value;
            Tally tally;
            check_value(value, tally);
            EXPECT_EQ(tally.near_halfway, 0) << std::hexfloat << value;
        }
    }
    Tally zeros;
    check_value(0.0, zeros);
    check_value(-0.0, zeros);
    EXPECT_EQ(zeros.mismatches, 0);
}

// Every power of ten 1e-323..1e308 as the nearest double, with its two neighbours on each side,
// in both signs: 632 x 5 x 2 = 6320 values.
TEST(DecimalFormExact, PowersOfTenAndNeighbours) {
    Tally tally;
    for (int n = -323; n <= 308; ++n) {
        const std::string text = "1e" + std::to_string(n);
        const double power = std::strtod(text.c_str(), nullptr);
        double below = power;
        double above = power;
        std::vector<double> values{power};
        for (int step = 0; step < 2; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, std::numeric_limits<double>::infinity());
            values.push_back(below);
            values.push_back(above);
        }
        for (const double value : values) {
            check_value(value, tally);
            check_value(-value, tally);
        }
    }
    report_and_bound("powers of ten and neighbours", tally);
}

// Sample sizes, chosen to keep the run well under the 5-second budget of the Debug build with
// AddressSanitizer and UBSan: 100,000 random bit patterns, 10,000 subnormals, 40,000
// navigator-like values and 20,000 values near powers of ten take about 0.6 s there (the whole
// *Exact* filter about 0.65 s) and under 0.1 s in the optimised build.
constexpr int random_patterns = 100'000;
constexpr int random_subnormals = 10'000;
constexpr int navigator_values = 40'000;
constexpr int near_powers = 20'000;
constexpr std::uint64_t seed = 0x7A1E'3E0D'EC16'0001;

TEST(DecimalFormExact, RandomSample) {
    std::mt19937_64 rng(seed);
    std::printf("[ exact    ] seed 0x%016llx; %d bit patterns, %d subnormals, %d navigator-like, "
                "%d near powers of ten\n",
                static_cast<unsigned long long>(seed), random_patterns, random_subnormals,
                navigator_values, near_powers);

    // Random 64-bit patterns that are finite: every exponent about equally often.
    Tally patterns;
    for (int i = 0; i < random_patterns;) {
        const double value = std::bit_cast<double>(rng());
        if (std::isfinite(value)) {
            check_value(value, patterns);
            ++i;
        }
    }
    report_and_bound("random bit patterns", patterns);

    // Subnormals: exponent field 0, significands of every length from 1 to 52 bits.
    Tally subnormals;
    for (int i = 0; i < random_subnormals; ++i) {
        const int length = 1 + static_cast<int>(rng() % 52);
        const std::uint64_t top_bit = std::uint64_t{1} << (length - 1);
        const std::uint64_t significand = (rng() & (top_bit - 1)) | top_bit;
        const std::uint64_t sign = rng() & (std::uint64_t{1} << 63);
        check_value(std::bit_cast<double>(sign | significand), subnormals);
    }
    report_and_bound("random subnormals", subnormals);

    // Navigator-like: angles of 0..360 (and latitudes, minutes) with 0 to 6 decimals, as the
    // parse of such a text gives them; the same through a product, as a computed angle would;
    // and full-precision values of those ranges.
    Tally navigator;
    const double ranges[] = {60, 90, 180, 360};
    const double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (int i = 0; i < navigator_values; ++i) {
        const double range = ranges[rng() % 4];
        const double scale = pow10[rng() % 7];
        const auto whole =
            static_cast<double>(rng() % (static_cast<std::uint64_t>(range * scale) + 1));
        double value = whole / scale;
        switch (rng() % 4) {
        case 0:
            break;
        case 1:
            value = value * 0.017453292519943295; // to radians
            break;
        case 2:
            value = value / 60;
            break;
        default:
            value = static_cast<double>(rng() >> 11) * 0x1p-53 * range;
            break;
        }
        check_value(rng() % 2 ? -value : value, navigator);
    }
    report_and_bound("navigator-like values", navigator);

    // Near powers of ten: within 4096 steps of the double nearest to 10^n, n from -307 to 308.
    Tally powers;
    for (int i = 0; i < near_powers; ++i) {
        const int n = -307 + static_cast<int>(rng() % 616);
        const std::string text = "1e" + std::to_string(n);
        const auto bits = static_cast<std::int64_t>(
            std::bit_cast<std::uint64_t>(std::strtod(text.c_str(), nullptr)));
        const std::int64_t offset = static_cast<std::int64_t>(rng() % 8193) - 4096;
        const double value = std::bit_cast<double>(static_cast<std::uint64_t>(bits + offset));
        check_value(rng() % 2 ? -value : value, powers);
    }
    report_and_bound("near powers of ten", powers);
}

} // namespace
} // namespace talmeron

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>

#include <gtest/gtest.h>

#include "number/number_text.hpp"

namespace talmeron {
namespace {

struct FormCase {
    double value;
    bool negative;
    const char* digits;
    int exponent;
};

template <std::size_t N>
void expect_forms(const FormCase (&cases)[N]) {
    for (const auto& c : cases) {
        const DecimalForm form = decimal_form(c.value);
        EXPECT_EQ(form.negative, c.negative) << c.value;
        EXPECT_EQ(form.digits.view(), c.digits) << c.value;
        EXPECT_EQ(form.exponent, c.exponent) << c.value;
    }
}

TEST(DecimalForm, SixteenDigitsRoundedToNearest) {
    const FormCase cases[] = {
        {0, false, "0", 0},
        {-0.0, false, "0", 0},
        {1, false, "1", 1},
        {-5, true, "5", 1},
        {0.1, false, "1", 0},
        {9.95, false, "9949999999999999", 1},
        {2.0 / 3, false, "6666666666666666", 0},
        {1e20, false, "1", 21},
        {DBL_MAX, false, "1797693134862316", 309},
        {std::numeric_limits<double>::denorm_min(), false, "4940656458412465", -323},
        {DBL_MIN, false, "2225073858507201", -307},
        // The double just below 0.125 has the sixteen-digit form .125.
        {std::nextafter(0.125, 0.0), false, "125", 0},
        // Exactly halfway between two sixteen-digit decimals: goes to the lower one here.
        {2251799813685248.5, false, "2251799813685248", 16},
        // The double just below 1e-299 rounds up through sixteen 9s into a new decimal place.
        {0x1.ac9a7b3b7302fp-994, false, "1", -298},
    };
    expect_forms(cases);
}

// Values whose scaled value lies within a few thousandths of the sixteenth place of a whole
// number of it: a single product with the nearest power of ten would give the next digit; the
// chain of table products decides.
TEST(DecimalForm, NextToAWholeSixteenthTheChainDecides) {
    const FormCase cases[] = {
        {0x1.68072b020c49cp+6, false, "90007", 2}, // 90.007, not 90.00700000000001
        {-0x1.24f0fd878f7d8p+46, true, "8052311024534338", 14},
        {-0x1.58ff68012531fp-31, true, "6275471254999999", -9},
        {0x1.02fe8405200b9p+367, false, "3041294560039166", 111},
        {0x1.02af17fca8f2ap-515, false, "9420669499999998", -155},
    };
    expect_forms(cases);
}

} // namespace
} // namespace talmeron

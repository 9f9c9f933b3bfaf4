/*
 * Checks the text that format_free gives for a table of doubles, by comparing its view() with the
 * expected string after blanks() has turned the ␣ marks into real blanks. Every row goes through
 * the same loop, and a mismatch reports the value concerned. Positive values and both zeros open
 * with a blank where a negative one has its minus.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "blank_notation.hpp"
#include "number/number_text.hpp"
#include "solution/pass.hpp"

namespace talmeron {
namespace {

using testing::blanks;

struct FreeCase {
    double value;
    const char* text;
};

// The switch to exponent form goes by the places needed: 1e15 takes sixteen digits and stays
// plain, 1e16 would take seventeen and becomes 1D+16. Likewise 1e-16 fits in sixteen decimals, but
// 1.5e-16 does not.
TEST(FormatFree, Examples) {
    const FreeCase cases[] = {
        {30, "␣30␣"},
        {0, "␣0␣"},
        {-0.0, "␣0␣"},
        {23.5, "␣23.5␣"},
        {-5, "-5␣"},
        {0.1, "␣.1␣"},
        {1.0 / 3, "␣.3333333333333333␣"},
        {9.95, "␣9.949999999999999␣"},
        {-0.004, "-.004␣"},
        {1e20, "␣1D+20␣"},
        {1e-5, "␣.00001␣"},
        {1e15, "␣1000000000000000␣"},
        {1e16, "␣1D+16␣"},
        {1e-16, "␣.0000000000000001␣"},
        {1e-17, "␣1D-17␣"},
        {1.5e-16, "␣1.5D-16␣"},
        {1.5e300, "␣1.5D+300␣"},
        {2.0 / 3, "␣.6666666666666666␣"},
        {1e-10, "␣.0000000001␣"},
        {DBL_MAX, "␣1.797693134862316D+308␣"},
        {std::numeric_limits<double>::denorm_min(), "␣4.940656458412465D-324␣"},
        {-DBL_MAX, "-1.797693134862316D+308␣"},
        {123.456, "␣123.456␣"},
        {zero_latitude, "␣1.666666648816317D-04␣"},
        {1234567890123456.0, "␣1234567890123456␣"},
        {0.1234567890123456, "␣.1234567890123456␣"},
        // Next to a whole sixteenth, where the chain of powers decides the last digit.
        {0x1.3ca84b1bcp+6, "␣79.16434901580214␣"},
        {-0x1.58ff68012531fp-31, "-6.275471254999999D-10␣"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_free(c.value).view(), blanks(c.text)) << c.value;
    }
}

} // namespace
} // namespace talmeron

/*
 * Writes angles with write_deg_min to a fresh 80 by 25 console and compares the whole first row
 * with the expected text: sign, padded degrees and tenths of minutes.
 */
#include <gtest/gtest.h>

#include "fake_device.hpp"
#include "report/deg_min.hpp"
#include "solution/pass.hpp"

namespace talmeron {
namespace {

using testing::FakeDevice;
using testing::row_text;
using testing::shown;

TEST(DegMin, DegreesAndTenthsOfMinutes) {
    struct Case {
        double degrees;
        const char* text;
    };
    // Rounding carries into the degrees: 29 degrees 59.99 minutes must read 30°00.0', not
    // 29°60.0'. Four-digit degrees do not fit the field and get a % in front.
    const Case cases[] = {
        {30, "  30°00.0'"},
        {30 - 0.01 / 60, "  30°00.0'"}, // the minutes round to 60
        {zero_latitude, "   0°00.0'"},
        {23.5, "  23°30.0'"},
        {10 + 9.9 / 60, "  10°09.9'"},
        {10 + 9.95 / 60, "  10°10.0'"},
        {12.5 / 60, "   0°12.5'"},
        {-5.5, "-  5°30.0'"},
        {1234.5, " %1234°30.0'"},
    };
    for (const auto& c : cases) {
        ScreenModel screen{80, 25};
        FakeDevice device;
        RunState state;
        Console console{screen, device, {true, true}, state};
        write_deg_min(console, c.degrees);
        EXPECT_EQ(shown(row_text(screen, 1)), c.text) << c.degrees;
    }
}

} // namespace
} // namespace talmeron

// The angle and time texts talmeron-nav reads and writes.
#include <gtest/gtest.h>

#include <cmath>

#include "nav/nav_text.hpp"

namespace talmeron {
namespace {

// Feeds the readers of angles, times and dates both good and bad texts, and compares the writers'
// output character for character. The readers return an empty optional for a text they refuse, so
// the tables hold accepted and refused forms side by side. Angles are signed degrees throughout,
// north and east positive, whichever way the sign or name was typed. The writers round to the last
// digit shown before they choose degrees, sign or name, and the values close to a whole degree or
// to zero are there to hold them to that order.
TEST(AngleText, EveryFormReadsTheSameAngle) {
    struct Case {
        const char* text;
        AngleKind kind;
        std::optional<double> degrees;
    };
    const Case cases[] = {
        {"40°30.0'S", AngleKind::latitude, -40.5},
        {"40 30.0 S", AngleKind::latitude, -40.5},
        {"40-30.0S", AngleKind::latitude, -40.5},
        {"40.5S", AngleKind::latitude, -40.5},
        {"40.5s", AngleKind::latitude, -40.5},
        {"-40.5", AngleKind::latitude, -40.5},
        {"S40 30", AngleKind::latitude, -40.5},
        {"S 40 30", AngleKind::latitude, -40.5},
        {"40 30 36 N", AngleKind::latitude, 40.51},
        {"40°30′N", AngleKind::latitude, 40.5},
        {"40º30'N", AngleKind::latitude, 40.5},
        {"+12.25", AngleKind::declination, 12.25},
        {"0", AngleKind::latitude, 0.0},
        {"90N", AngleKind::latitude, 90.0},
        {"73 30 W", AngleKind::longitude, -73.5},
        {"E179.9", AngleKind::longitude, 179.9},
        {"180W", AngleKind::longitude, -180.0},
        {"37 10.5", AngleKind::plain, 37.175},
        // Out of range, a wrong name, a second name or sign, a bad field.
        {"90.1N", AngleKind::latitude, std::nullopt},
        {"181E", AngleKind::longitude, std::nullopt},
        {"40 60 N", AngleKind::latitude, std::nullopt},
        {"40E", AngleKind::latitude, std::nullopt},
        {"40N", AngleKind::longitude, std::nullopt},
        {"N40S", AngleKind::latitude, std::nullopt},
        {"-40S", AngleKind::latitude, std::nullopt},
        {"40.5 30", AngleKind::latitude, std::nullopt},
        {"40 30 20 10", AngleKind::latitude, std::nullopt},
        {"40--30", AngleKind::latitude, std::nullopt},
        {"40-", AngleKind::latitude, std::nullopt},
        {"forty", AngleKind::latitude, std::nullopt},
        {"", AngleKind::latitude, std::nullopt},
        {"N", AngleKind::latitude, std::nullopt},
        {"1e2", AngleKind::plain, std::nullopt},
        {".", AngleKind::plain, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = parse_angle(c.text, c.kind);
        ASSERT_EQ(value.has_value(), c.degrees.has_value()) << c.text;
        if (value) {
            EXPECT_NEAR(*value, *c.degrees, 1e-12) << c.text;
        }
    }
}

// Rounding comes before the split into degrees and minutes: 29.999999 is 29° and 59.99994', which
// must carry to 30°00.0' and not show as 60.0'.
TEST(AngleText, AlmanacStyleRoundsToATenthOfAMinute) {
    EXPECT_EQ(hour_angle_text(37.476667), " 37°28.6'");
    EXPECT_EQ(hour_angle_text(359.9999), "  0°00.0'"); // 360 after rounding is 0
    // The carry also has to pass through the full circle, since 359.9999° is 359°59.994'.
    EXPECT_EQ(hour_angle_text(-10), "350°00.0'");
    EXPECT_EQ(declination_text(-23.3833), "S 23°23.0'");
    EXPECT_EQ(declination_text(5.0875), "N  5°05.3'");
    EXPECT_EQ(declination_text(-0.0001), "N  0°00.0'"); // no S for a value that shows as 0
    EXPECT_EQ(declination_text(29.999999), "N 30°00.0'");
    // Positions are padded with zeros, two digits for a latitude and three for a longitude, and
    // the name comes last. Hour angles and altitudes are padded with blanks instead.
    EXPECT_EQ(position_text(-40.5, AngleKind::latitude), "40°30.0'S");
    EXPECT_EQ(position_text(-73, AngleKind::longitude), "073°00.0'W");
    // The argument is in degrees although the text is in minutes, hence the division by 60.
    EXPECT_EQ(minutes_text(16.3 / 60), "16.3'");
    EXPECT_EQ(altitude_text(37.671667), " 37°40.3'");
    EXPECT_EQ(altitude_text(-7.713333), " -7°42.8'");
    EXPECT_EQ(altitude_text(-0.0001), "  0°00.0'");
    EXPECT_EQ(zn_text(90), "090.0°");
    // 359.96 rounds to 360.0, which is written as 000.0.
    EXPECT_EQ(zn_text(359.96), "000.0°");
}

TEST(TimeText, FormsOfUtc) {
    struct Case {
        const char* text;
        bool ok;
        int hour, minute;
        double second;
    };
    // Second 60 is accepted only on a day that really ended with a leap second, as 2016 did, so
    // the same time in 2026 is refused. Each field needs its full two digits, seconds may be left
    // out but minutes may not, and an offset from UTC is refused, not converted.
    const Case cases[] = {
        {"2026-12-25T14:30:00Z", true, 14, 30, 0},
        {"2026-12-25 14:30", true, 14, 30, 0},
        {"2026-12-25T14:30Z", true, 14, 30, 0},
        {"2026-12-25 14:30:05.5", true, 14, 30, 5.5},
        {"2016-12-31T23:59:60Z", true, 23, 59, 60}, // a leap second
        {"2026-12-31T23:59:60Z", false, 0, 0, 0},
        {"2026-12-25T24:00Z", false, 0, 0, 0},
        {"2026-12-25T14:60Z", false, 0, 0, 0},
        {"2026-02-29 12:00", false, 0, 0, 0},
        {"2026-12-25", false, 0, 0, 0},
        {"2026-12-25T14", false, 0, 0, 0},
        {"2026-12-25X14:30", false, 0, 0, 0},
        {"2026-1-25 14:30", false, 0, 0, 0},
        {"2026-12-25 14:30+01:00", false, 0, 0, 0},
        {"2026-12-25 14:30:5", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto t = parse_time(c.text);
        // ASSERT ends the test at the first row whose acceptance is wrong. The zeros in refused
        // rows are fillers that are not compared.
        ASSERT_EQ(t.has_value(), c.ok) << c.text;
        if (t) {
            EXPECT_EQ(t->hour, c.hour) << c.text;
            EXPECT_EQ(t->minute, c.minute) << c.text;
            EXPECT_DOUBLE_EQ(t->second, c.second) << c.text;
        }
    }
    // 2024 is a leap year and 2026 is not, so the same day is good in one and refused in the
    // other. A date also needs a four-digit year and nothing after the day.
    EXPECT_TRUE(parse_date("2024-02-29").has_value());
    EXPECT_FALSE(parse_date("2026-02-29").has_value());
    EXPECT_FALSE(parse_date("26-12-25").has_value());
    EXPECT_FALSE(parse_date("2026-12-25T00").has_value());
}

} // namespace
} // namespace talmeron

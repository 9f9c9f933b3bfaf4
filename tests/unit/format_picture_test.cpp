/*
 * Checks how a numeric picture is split into literal text and digit places, and how a double is
 * then rounded, padded and widened to fit it. One test looks at picture_field alone; the others
 * call format_picture and compare its whole output with text written in the ␣ notation. The tables
 * go from ordinary values through ties and carries to widths where the field gets a % sign or an
 * exponent.
 */
#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "blank_notation.hpp"
#include "number/number_text.hpp"

namespace talmeron {
namespace {

using testing::blanks;

TEST(PictureField, TakesThePictureApart) {
    struct Case {
        const char* picture;
        const char* lead;
        int int_places;
        bool has_point;
        int dec_places;
        const char* trail;
    };
    // The first run of # with its point is the field, and what follows is trailing text even if it
    // holds another #: "## #" has two places and the tail " #". A 0 before the # is literal text,
    // so "0#.#" has one integer place, not two.
    const Case cases[] = {
        {"###.##", "", 3, true, 2, ""},
        {"###", "", 3, false, 0, ""},
        {"##.#", "", 2, true, 1, ""},
        {"0#.#", "0", 1, true, 1, ""},
        {"<#.# deg>", "<", 1, true, 1, " deg>"},
        {"## #", "", 2, false, 0, " #"},
        {"no field", "no field", 0, false, 0, ""},
    };
    for (const auto& c : cases) {
        const PictureField field = picture_field(c.picture);
        EXPECT_EQ(field.lead_text, c.lead) << c.picture;
        EXPECT_EQ(field.int_places, c.int_places) << c.picture;
        EXPECT_EQ(field.has_point, c.has_point) << c.picture;
        EXPECT_EQ(field.dec_places, c.dec_places) << c.picture;
        EXPECT_EQ(field.trail_text, c.trail) << c.picture;
    }
}

struct PictureRow {
    double value;
    const char* hundredths;  // "###.##"
    const char* whole;       // "###"
    const char* tenths;      // "##.#"
    const char* zero_tenths; // "0#.#"
};

// Rounding works on the sixteen-digit text: 9.95 is 9.949999999999999 there, hence 9.95 at two
// decimals but 9.9 at one. The minus takes an integer place, so -0.004 under "0#.#" has no room
// for a zero before the point and gives "0-.0".
TEST(FormatPicture, TheFourPictures) {
    const PictureRow rows[] = {
        {0, "␣␣0.00", "␣␣0", "␣0.0", "00.0"},
        {-0.0, "␣␣0.00", "␣␣0", "␣0.0", "00.0"},
        {0.05, "␣␣0.05", "␣␣0", "␣0.1", "00.1"},
        {9.95, "␣␣9.95", "␣10", "␣9.9", "09.9"},
        {60, "␣60.00", "␣60", "60.0", "0%60.0"},
        {1000, "%1000.00", "%1000", "%1000.0", "0%1000.0"},
        {-0.004, "␣-0.00", "␣-0", "-0.0", "0-.0"},
        {-5.5, "␣-5.50", "␣-6", "-5.5", "0%-5.5"},
        {1e20, "%␣10.00D+19", "%␣10D+19", "%␣1.0D+20", "0%0.1D+21"},
        {-1e20, "%-10.00D+19", "%-10D+19", "%-1.0D+20", "0%-.1D+21"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(format_picture("###.##", r.value), blanks(r.hundredths)) << r.value;
        EXPECT_EQ(format_picture("###", r.value), blanks(r.whole)) << r.value;
        EXPECT_EQ(format_picture("##.#", r.value), blanks(r.tenths)) << r.value;
        EXPECT_EQ(format_picture("0#.#", r.value), blanks(r.zero_tenths)) << r.value;
    }
}

struct PictureCase {
    const char* picture;
    double value;
    const char* text;
};

TEST(FormatPicture, RoundsHalfUpOnTheSixteenDigitForm) {
    // 1.005 is stored slightly below its decimal value, yet expects 1.01 because the tie is judged
    // on the sixteen-digit form. In exponent form 1e300 fills the places with a blank and 10,
    // leaving exponent 299, and an exponent of three digits shows as % and its last digit: D+%9.
    const PictureCase cases[] = {
        {"###", 0.5, "␣␣1"},
        {"###", 1.5, "␣␣2"},
        {"###", 2.5, "␣␣3"},
        {"###", -0.5, "␣-1"},
        {"###", -12.5, "-13"},
        {"###", -99.5, "%-100"},
        {"###", 359.5, "360"},
        {"###.##", 0.125, "␣␣0.13"},
        // Just below 0.125, yet its sixteen-digit form is .125.
        {"###.##", std::nextafter(0.125, 0.0), "␣␣0.13"},
        {"###.##", 1.005, "␣␣1.01"},
        {"###.##", 99.995, "100.00"},
        {"###.##", 100, "100.00"},
        {"###.##", 360, "360.00"},
        {"###.##", 1e-200, "␣␣0.00"},
        {"###.##", -1e-200, "␣-0.00"},
        {"###.##", 1e300, "%␣10.00D+%9"},
        {"###", 1e200, "%␣10D+%9"},
        {"##.#", 0.15, "␣0.2"},
        {"##.#", 0.25, "␣0.3"},
        {"##.#", 0.35, "␣0.4"},
        {"##.#", 0.45, "␣0.5"},
        {"##.#", -0.5, "-0.5"},
        {"##.#", -12.5, "%-12.5"},
        {"##.#", 123, "%123.0"},
        {"0#.#", 5.3, "05.3"},
        {"0#.#", 0.95, "01.0"},
        {"0#.#", -0.05, "0-.1"},
        {"0#.#", 10, "0%10.0"},
        {"0#.#", -0.5, "0-.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_picture(c.picture, c.value), blanks(c.text))
            << c.picture << " " << c.value;
    }
}

TEST(FormatPicture, WidensByUpToFourPlacesThenTurnsToExponentForm) {
    // The count includes the minus: -9999999 needs eight characters in three places, five too
    // many, so it turns to exponent form. There two digits are left beside the sign, and 99.99999
    // rounds up to 100, which is written as 10 with the exponent raised to 06.
    const PictureCase cases[] = {
        {"###", 9999999, "%9999999"},  // four places too wide: still widened
        {"###", 99999999, "%␣10D+07"}, // five: exponent form
        {"###", -999999, "%-999999"},
        {"###", -9999999, "%-10D+06"},
        {"###.##", 123456789.125, "%␣12.35D+07"},
        {"##.#", 99.96, "%100.0"}, // the carry widens the field
        {"0#.#", -1e-20, "0-.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_picture(c.picture, c.value), blanks(c.text))
            << c.picture << " " << c.value;
    }
}

// Pictures beyond the string's own storage, and more places than the sixteen digits fill.
TEST(FormatPicture, LongPicturesAndPlacesBeyondTheSixteenDigits) {
    // Places past the sixteenth digit are filled with zeros, so 12345678901234567890 ends in
    // 4570000. The literal 0.99999999999999995 is nearest to the double 1.0. In the last row one
    // of the 34 places goes to the sign and 33 to digits, hence the exponent 58.
    const PictureCase cases[] = {
        {"####################", 12345678901234567890.0, "12345678901234570000"},
        {"Total: ##########.#### deg", 1234.5, "Total:␣␣␣␣␣␣␣1234.5000␣deg"},
        {"################.################", 1.0 / 3, "␣␣␣␣␣␣␣␣␣␣␣␣␣␣␣0.3333333333333333"},
        {"##.####################", -1e-19, "-0.00000000000000000010"},
        {"#.##################", 0.99999999999999995, "1.000000000000000000"},
        {"[##################################.####", 0x1.b85a479c92cf8p+301,
         "[%␣700792344476654100000000000000000.0000D+58"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_picture(c.picture, c.value), blanks(c.text))
            << c.picture << " " << c.value;
    }
}

TEST(FormatPicture, LiteralTextAroundTheField) {
    EXPECT_EQ(format_picture("[##.#]", 5.25), blanks("[␣5.3]"));
    EXPECT_EQ(format_picture("x", 5), "x%5"); // no place at all: every digit widens
}

} // namespace
} // namespace talmeron

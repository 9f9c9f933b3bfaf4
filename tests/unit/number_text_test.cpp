/*
 * Checks how doubles become text, from the decimal digits up to finished fields. decimal_form
 * reduces a value to a sign, at most sixteen significant digits and an exponent; format_free
 * writes a number at its natural length, and format_picture fits it into a pattern of # places
 * that picture_field takes apart. Rounding works on the sixteen-digit form and not on the exact
 * binary value, which explains many of the expected texts. Those texts show each blank as ␣, and
 * blanks() turns them into the plain form for comparing.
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

// A value and its full expected text, including the sign place in front and the blank behind.
struct FreeCase {
    double value;
    const char* text;
};

TEST(FormatFree, Examples) {
    // Plain notation holds as long as sixteen digits or decimal places are enough: 1e15 is written
    // out and 1e16 turns to 1D+16. Likewise 1e-16 still fits in sixteen places, while 1.5e-16
    // would need seventeen and becomes 1.5D-16. Zero has no sign even when negative, and the 0
    // before a decimal point is dropped.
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
        {0.00016666666488163173, "␣1.666666648816317D-04␣"},
        {1234567890123456.0, "␣1234567890123456␣"},
        {0.1234567890123456, "␣.1234567890123456␣"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_free(c.value).view(), blanks(c.text)) << c.value;
    }
}

// The value is 0.digits times ten to the exponent: 1 has digits "1" and exponent 1, and 1e20 has
// "1" and 21. Trailing zeros are not kept.
struct FormCase {
    double value;
    bool negative;
    const char* digits;
    int exponent;
};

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
    for (const auto& c : cases) {
        const DecimalForm form = decimal_form(c.value);
        EXPECT_EQ(form.negative, c.negative) << c.value;
        EXPECT_EQ(form.digits.view(), c.digits) << c.value;
        EXPECT_EQ(form.exponent, c.exponent) << c.value;
    }
}

TEST(PictureField, TakesThePictureApart) {
    // Expected parts of a picture: the text before the field, the places on each side of the
    // point, and the text after.
    struct Case {
        const char* picture;
        const char* lead;
        int int_places;
        bool has_point;
        int dec_places;
        const char* trail;
    };
    // Only the first run of # is the field: in "## #" the second group is trailing text. The 0 in
    // "0#.#" is leading text, leaving one integer place. Without any #, the whole picture counts
    // as leading text.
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

// One value under four pictures, so that the effect of the picture on rounding and width can be
// read across a row.
struct PictureRow {
    double value;
    const char* hundredths;  // "###.##"
    const char* whole;       // "###"
    const char* tenths;      // "##.#"
    const char* zero_tenths; // "0#.#"
};

TEST(FormatPicture, TheFourPictures) {
    // A % marks a number wider than its field, as 1000 in "###". A negative value that rounds to
    // zero keeps its sign, but -0.0 has none. 9.95 gives 9.9 in "##.#" because its sixteen-digit
    // form is 9.949999999999999. In "0#.#" the sign takes the only integer place, so -0.004 loses
    // its 0 before the point.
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
    // Halves go away from zero: 2.5 gives 3 and -12.5 gives -13. 1.005 is stored slightly low, but
    // its sixteen-digit form is 1.005, so it gives 1.01. A three-digit exponent does not fit its
    // two places: 1e300 is 10.00D+299, and the 299 is written as %9.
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
    // The sign counts as a place: -999999 needs seven, four more than "###" has, and is still
    // written out, while -9999999 needs eight and turns to exponent form.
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

TEST(FormatPicture, LiteralTextAroundTheField) {
    // The brackets stay where they are and only the ##.# between them is replaced; 5.25 rounds up
    // to 5.3.
    EXPECT_EQ(format_picture("[##.#]", 5.25), blanks("[␣5.3]"));
    EXPECT_EQ(format_picture("x", 5), "x%5"); // no place at all: every digit widens
}

} // namespace
} // namespace talmeron

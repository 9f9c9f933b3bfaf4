// The texts of numbers: the sixteen-digit decimal form of a double, the free form and the
// picture form built on it, and the lenient parse of a typed number.
#pragma once

#include <string>
#include <string_view>

#include "core/fixed_text.hpp"

namespace talmeron {

struct DecimalForm {
    bool negative = false; // below zero; zero of either sign is not negative
    FixedText<16> digits;  // 1 to 16 digits, neither the first nor the last "0" (zero: "0")
    int exponent = 0;      // |value| = 0.digits x 10^exponent
};

// sign position, at most 17 characters of number, exponent "D+308", trailing blank
using FreeText = FixedText<24>;

// A picture taken apart; the literal texts are views into the picture.
struct PictureField {
    std::string_view lead_text;
    int int_places = 0;
    bool has_point = false;
    int dec_places = 0;
    std::string_view trail_text;
};

DecimalForm decimal_form(double value);
FreeText format_free(double value);
PictureField picture_field(std::string_view picture);
std::string format_picture(std::string_view picture, double value);

// Raises "Overflow" beyond the double range and "Type mismatch" for a "%" or "&" suffix that the
// number does not fit; every other text yields a value.
double parse_number(std::string_view text);

} // namespace talmeron

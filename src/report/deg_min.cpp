#include "report/deg_min.hpp"

#include "core/numeric.hpp"
#include "number/number_text.hpp"

namespace talmeron {

namespace {

// The single-precision value of 9.95, widened: from here on the minutes have two digits of their
// own.
constexpr double two_digit_minutes = 9.949999809265137;

} // namespace

void write_deg_min(Console& console, double degrees) {
    const LineLabel label(1000);
    double value = degrees;
    console.check_break();
    console.write_text(sign(value) == -1 ? "-" : " ");
    value = store_double(absolute_value(value));
    // Fraction, product, sum and floor in the working precision; halves of a tenth go up.
    double minutes =
        store_double(floor_value((ext{value} - truncation(value)) * 600 + ext{0.5}) / 10);
    console.check_break();
    if (minutes >= 60) {
        minutes = 0;
        value = store_double(ext{value} + 1);
    }
    console.write_characters(format_picture("###", store_double(floor_value(value))));
    console.write_text(degree_sign);
    console.write_characters(
        format_picture(minutes >= two_digit_minutes ? "##.#" : "0#.#", minutes));
    console.write_text("'");
}

} // namespace talmeron

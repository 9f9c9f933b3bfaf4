#include "report/deg_min.hpp"

#include "core/numeric.hpp"
#include "number/number_text.hpp"

namespace talmeron {

namespace {

// The single-precision value of 9.95, widened: from here on the minutes have two digits of their
// own.
constexpr double two_digit_minutes = 9.949999809265137;

} // namespace

DegMin deg_min(double degrees) {
    double value = degrees;
    DegMin parts;
    parts.sign = sign(value) == -1 ? '-' : ' ';
    value = store_double(absolute_value(value));
    // Fraction, product, sum and floor in the working precision; halves of a tenth go up.
    double minutes =
        store_double(floor_value((ext{value} - truncation(value)) * 600 + ext{0.5}) / 10);
    if (minutes >= 60) {
        minutes = 0;
        value = store_double(ext{value} + 1);
    }
    parts.degrees = format_picture("###", store_double(floor_value(value)));
    parts.minutes = format_picture(minutes >= two_digit_minutes ? "##.#" : "0#.#", minutes);
    return parts;
}

std::string deg_min_text(double degrees) {
    const DegMin parts = deg_min(degrees);
    return parts.sign + parts.degrees + std::string(degree_sign) + parts.minutes + "'";
}

void write_deg_min(Console& console, double degrees) {
    const LineLabel label(1000);
    console.check_break();
    const DegMin parts = deg_min(degrees);
    console.write_text(parts.sign);
    console.check_break();
    console.write_characters(parts.degrees);
    console.write_text(degree_sign);
    console.write_characters(parts.minutes);
    console.write_text("'");
}

} // namespace talmeron

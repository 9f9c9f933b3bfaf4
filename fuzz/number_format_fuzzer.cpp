// A double from eight bytes, and a picture from the rest: the sixteen-digit form keeps its
// invariants and is the correctly rounded one (or, next to a halfway point, its neighbour), the
// texts hold only the characters and widths they may, the free text reads back as its digits do,
// the scaling by a power of ten keeps the working type's bits, and nothing throws.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/floating_point.hpp"
#include "core/runtime_failure.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"

namespace talmeron {
namespace {

constexpr std::size_t longest_picture = 64;

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool only_chars_of(std::string_view text, std::string_view allowed) {
    return std::all_of(text.begin(), text.end(), [allowed](char c) {
        return is_digit(c) || allowed.find(c) != std::string_view::npos;
    });
}

void check_form(double value, const DecimalForm& form) {
    const std::string_view digits = form.digits;
    require(!digits.empty() && digits.size() <= 16);
    require(std::all_of(digits.begin(), digits.end(), is_digit));
    if (value == 0) {
        require(digits == "0" && form.exponent == 0 && !form.negative);
        return;
    }
    require(digits.front() != '0' && digits.back() != '0');
    require(form.negative == (value < 0));
    require(form.exponent >= -323 && form.exponent <= 309);
}

// The digits padded to sixteen, as a whole number M with |value| = M x 10^scale.
struct Sixteen {
    std::int64_t whole = 0;
    int scale = 0;
};

Sixteen sixteen_of(std::string_view digits, int point_exponent) {
    Sixteen result;
    for (std::size_t i = 0; i < 16; ++i) {
        result.whole = result.whole * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    result.scale = point_exponent - 16;
    return result;
}

// The decimal digits of the exact binary value, correctly rounded to the count asked for, by
// the C library.
struct Expansion {
    std::string digits;
    int point_exponent = 0; // |value| = 0.digits x 10^point_exponent
};

Expansion expansion(double value, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", count - 1, std::fabs(value));
    Expansion result;
    const char* at = text;
    for (; *at != 'e'; ++at) {
        if (is_digit(*at)) {
            result.digits += *at;
        }
    }
    result.point_exponent = std::atoi(at + 1) + 1;
    return result;
}

// Within this many units of the sixteenth place from a halfway point, the few units of the 64-bit
// significand that the scaling by powers of ten may lose, and the bias just below a half unit, may
// tip the rounding to the other neighbour.
constexpr double halfway_margin = 0.02;

bool near_halfway(double value) {
    const Expansion wide = expansion(value, 25);
    const double beyond_sixteenth = std::atof(wide.digits.substr(16).c_str()) / 1e9;
    return std::fabs(beyond_sixteenth - 0.5) <= halfway_margin;
}

// Sixteen digits rounded to nearest: exactly the correctly rounded ones, or their neighbour when
// the value lies next to a halfway point.
void check_rounding(double value, const DecimalForm& form) {
    if (value == 0) {
        return;
    }
    const Sixteen ours = sixteen_of(form.digits, form.exponent);
    const Expansion nearest = expansion(value, 16);
    const Sixteen reference = sixteen_of(nearest.digits, nearest.point_exponent);
    if (!near_halfway(value)) {
        require(ours.whole == reference.whole && ours.scale == reference.scale);
        return;
    }
    if (ours.scale == reference.scale) {
        require(std::abs(ours.whole - reference.whole) <= 1);
    } else if (ours.scale == reference.scale + 1) {
        require(std::abs(ours.whole * 10 - reference.whole) <= 10);
    } else if (reference.scale == ours.scale + 1) {
        require(std::abs(reference.whole * 10 - ours.whole) <= 10);
    } else {
        __builtin_trap();
    }
}

struct Outcome {
    std::optional<double> value;
    std::uint16_t error_number = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome parse_outcome(std::string_view text) {
    try {
        return {parse_number(text), 0};
    } catch (const RuntimeFailure& failure) {
        return {std::nullopt, failure.error_number};
    }
}

std::int64_t ordinal(double value) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}

void check_free(double value, const DecimalForm& form) {
    const FreeText free = format_free(value);
    const std::string_view text = free;
    require(text.size() >= 3);
    require(text.front() == ' ' || text.front() == '-');
    require(text.back() == ' ');
    require(only_chars_of(text, " -.D+"));
    // Plain notation stops at sixteen digits, leading zeros after the point included.
    if (text.find('D') == std::string_view::npos) {
        require(std::count_if(text.begin(), text.end(), is_digit) <= 16);
    }

    // Read back, the free text is the number its digits spell, whatever notation it took, and
    // lies within one place of the double nearest to that decimal.
    const std::string spelled = std::string(form.negative ? "-" : "") + "0." +
                                std::string(form.digits.view()) + "E" +
                                std::to_string(form.exponent);
    const Outcome read_back = parse_outcome(text);
    require(read_back == parse_outcome(spelled));
    const double nearest = std::strtod(spelled.c_str(), nullptr);
    const double largest = std::numeric_limits<double>::max();
    if (!read_back.value) {
        require(read_back.error_number == error_overflow && std::fabs(nearest) >= largest);
    } else if (std::isinf(nearest)) {
        require(std::fabs(*read_back.value) == largest);
    } else {
        const std::int64_t distance = ordinal(*read_back.value) - ordinal(nearest);
        require(distance >= -1 && distance <= 1);
    }
}

struct FixedPicture {
    std::string_view picture;
    std::string_view lead;
    std::size_t width; // the field when the value fits
};

constexpr FixedPicture fixed_pictures[] = {
    {"###.##", "", 6},
    {"###", "", 3},
    {"##.#", "", 4},
    {"0#.#", "0", 3},
};

void check_fixed_picture(const FixedPicture& picture, double value) {
    const std::string text = format_picture(picture.picture, value);
    const std::string_view view = text;
    require(view.starts_with(picture.lead));
    const std::string_view field = view.substr(picture.lead.size());
    require(only_chars_of(field, " -.%D+"));
    // A value that fits fills the field exactly; one that does not is marked with "%" and either
    // widens the field by at most four places or takes the exponent form.
    const bool marked = field.front() == '%';
    const bool exponent_form = field.find('D') != std::string_view::npos;
    if (!marked) {
        require(field.size() == picture.width && !exponent_form);
    } else if (!exponent_form) {
        require(field.size() > picture.width && field.size() <= picture.width + 5);
    } else {
        require(field.size() == picture.width + 5);
    }
}

void check_any_picture(std::string_view picture, double value) {
    const PictureField field = picture_field(picture);
    const std::string text = format_picture(picture, value);
    const std::string_view view = text;
    require(view.starts_with(field.lead_text));
    require(view.ends_with(field.trail_text));
    require(text.size() >= field.lead_text.size() + field.trail_text.size());
}

ext as_ext(ExtendedMagnitude m) {
    return make_ext(m.significand, m.power);
}

// The scaling on the extended format's integer fields gives the working type's own bits: each
// table product as the type multiplies, and the rounding to a double as the type stores one.
void check_scaling(double value, int n) {
    if (value == 0) {
        return;
    }
    const ExtendedMagnitude m = magnitude_of_double(value);
    const powers_of_ten::PowerTable& table =
        n < 0 ? powers_of_ten::negative : powers_of_ten::positive;
    const unsigned magnitude = static_cast<unsigned>(n < 0 ? -n : n);
    ext expected = as_ext(m);
    expected *= as_ext(table.units[magnitude & 7]);
    expected *= as_ext(table.eights[(magnitude >> 3) & 7]);
    expected *= as_ext(table.sixty_fours[magnitude >> 6]);
    const ExtendedMagnitude scaled = powers_of_ten::scale(m, n);
    require(as_ext(scaled) == expected);
    const double ours = to_double(scaled);
    const double theirs = static_cast<double>(expected);
    require(std::memcmp(&ours, &theirs, sizeof ours) == 0);
}

} // namespace
} // namespace talmeron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talmeron;
    double value = 0;
    if (size < sizeof value) {
        return 0;
    }
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) {
        return 0;
    }
    const std::string_view picture(reinterpret_cast<const char*>(data) + sizeof value,
                                   std::min(size - sizeof value, longest_picture));
    try {
        const DecimalForm form = decimal_form(value);
        check_form(value, form);
        check_rounding(value, form);
        check_free(value, form);
        for (const FixedPicture& fixed : fixed_pictures) {
            check_fixed_picture(fixed, value);
        }
        check_any_picture(picture, value);
        if (picture.size() >= 2) {
            const int n = (static_cast<std::uint8_t>(picture[0]) |
                           static_cast<std::uint8_t>(picture[1]) << 8) %
                              (2 * powers_of_ten::max_magnitude + 1) -
                          powers_of_ten::max_magnitude;
            check_scaling(value, n);
        }
    } catch (...) {
        __builtin_trap(); // no formatter fails on a finite double
    }
    return 0;
}

#include <algorithm>

#include "number/number_text.hpp"

namespace talmeron {

namespace {

// A decimal value rounded half up on its sixteen-digit form: 0.digits x 10^exponent, no digits
// for zero.
struct RoundedValue {
    FixedText<16> digits;
    int exponent = 0;

    bool is_zero() const { return digits.empty(); }
    char digit(int index) const {
        return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
    }
};

RoundedValue round_half_up(const DecimalForm& form, int keep) {
    RoundedValue rounded;
    const std::string_view digits = form.digits;
    const int count = static_cast<int>(digits.size());
    if (digits == "0" || keep < 0) {
        return rounded;
    }
    if (keep >= count) {
        rounded.digits = form.digits;
        rounded.exponent = form.exponent;
        return rounded;
    }
    if (keep == 0) {
        if (digits[0] >= '5') {
            rounded.digits.push_back('1');
            rounded.exponent = form.exponent + 1;
        }
        return rounded;
    }
    // The kept digits rounded in place: carried up through nines, and the zeros that end them
    // dropped.
    char* const kept = rounded.digits.data();
    std::copy_n(digits.begin(), keep, kept);
    int exponent = form.exponent;
    if (digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && kept[i] == '9') {
            kept[i--] = '0';
        }
        if (i < 0) {
            kept[0] = '1';
            keep = 1;
            ++exponent;
        } else {
            ++kept[i];
        }
    }
    while (keep > 0 && kept[keep - 1] == '0') {
        --keep;
    }
    rounded.digits.set_size(static_cast<std::size_t>(keep));
    rounded.exponent = keep > 0 ? exponent : 0;
    return rounded;
}

// Writes the field in exponent form at `out` and returns the end.
char* write_exponent_form(char* out, const PictureField& field, const DecimalForm& form) {
    int mi = field.int_places - 1; // one integer place stays reserved for the sign
    int significant = mi + field.dec_places;
    if (significant <= 0) {
        significant = 1;
        mi = 1;
    }
    const RoundedValue rounded = round_half_up(form, significant);
    const int q = rounded.exponent - mi;

    *out++ = '%';
    *out++ = form.negative ? '-' : (mi > 0 ? ' ' : '0');
    for (int i = 0; i < mi; ++i) {
        *out++ = rounded.digit(i);
    }
    if (field.has_point) {
        *out++ = '.';
        for (int i = 0; i < field.dec_places; ++i) {
            *out++ = rounded.digit(mi + i);
        }
    }
    const int magnitude = q < 0 ? -q : q;
    *out++ = 'D';
    *out++ = q < 0 ? '-' : '+';
    *out++ = magnitude >= 100 ? '%' : static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

// Writes the field, fitted or widened, at `out` and returns the end.
char* write_field(char* out, const PictureField& field, const DecimalForm& form,
                  const RoundedValue& rounded, int integer_digits, int excess) {
    const bool sign_shows = form.negative;
    if (excess <= 0) {
        int spare = -excess;
        const bool leading_zero = integer_digits == 0 && spare >= 1;
        if (leading_zero) {
            --spare;
        }
        out = std::fill_n(out, spare, ' ');
        if (sign_shows) {
            *out++ = '-';
        }
        if (leading_zero) {
            *out++ = '0';
        }
    } else {
        *out++ = '%';
        if (sign_shows) {
            *out++ = '-';
        }
    }
    for (int i = 0; i < integer_digits; ++i) {
        *out++ = rounded.digit(i);
    }
    if (field.has_point) {
        *out++ = '.';
        const int zeros_first =
            rounded.is_zero() ? field.dec_places : std::max(-rounded.exponent, 0);
        for (int j = 0; j < field.dec_places; ++j) {
            *out++ = j < zeros_first ? '0' : rounded.digit(integer_digits + j - zeros_first);
        }
    }
    return out;
}

} // namespace

PictureField picture_field(std::string_view picture) {
    PictureField field;
    std::size_t at = 0;
    while (at < picture.size() && picture[at] != '#') {
        ++at;
    }
    if (at == picture.size()) {
        field.lead_text = picture;
        return field;
    }
    field.lead_text = picture.substr(0, at);
    for (; at < picture.size() && picture[at] == '#'; ++at) {
        ++field.int_places;
    }
    if (at < picture.size() && picture[at] == '.') {
        field.has_point = true;
        for (++at; at < picture.size() && picture[at] == '#'; ++at) {
            ++field.dec_places;
        }
    }
    field.trail_text = picture.substr(at);
    return field;
}

std::string format_picture(std::string_view picture, double value) {
    const PictureField field = picture_field(picture);
    const DecimalForm form = decimal_form(value);
    const int sign_place = form.negative ? 1 : 0;

    // The widest field: "%", the sign and the integer places widened by four, or the exponent
    // form's "%", sign, places and "D+nn"; the point and its places after either. Within the
    // string's own storage for the program's pictures.
    const std::size_t point_part =
        field.has_point ? 1 + static_cast<std::size_t>(field.dec_places) : 0;
    const std::size_t widest =
        static_cast<std::size_t>(std::max(field.int_places, 2)) + 5 + point_part;
    std::string out(field.lead_text.size() + widest + field.trail_text.size(), '\0');
    char* at = std::copy(field.lead_text.begin(), field.lead_text.end(), out.data());
    // Rounding keeps at least one digit of a value with this many integer digits and raises its
    // exponent, if at all: so far beyond the field it takes the exponent form, rounded or not.
    if (form.exponent + sign_place - field.int_places >= 5) {
        at = write_exponent_form(at, field, form);
    } else {
        const RoundedValue rounded = round_half_up(form, form.exponent + field.dec_places);
        const int integer_digits = rounded.is_zero() ? 0 : std::max(rounded.exponent, 0);
        const int excess = integer_digits + sign_place - field.int_places;
        at = excess >= 5 ? write_exponent_form(at, field, form)
                         : write_field(at, field, form, rounded, integer_digits, excess);
    }
    at = std::copy(field.trail_text.begin(), field.trail_text.end(), at);
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

} // namespace talmeron

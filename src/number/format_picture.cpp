#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "number/number_text.hpp"
#include "number/sixteen_digits.hpp"

namespace talmeron {

namespace {

using sixteen::ten_to_the_16;
constexpr std::uint64_t ten_to_the_15 = ten_to_the_16 / 10;

// Half a unit of the last of `keep` kept digits, for keep from 1 to 15.
constexpr std::array<std::uint64_t, 16> half_units = [] {
    std::array<std::uint64_t, 16> halves{};
    std::uint64_t half = 5 * ten_to_the_15;
    for (int keep = 1; keep < 16; ++keep) {
        half /= 10;
        halves[static_cast<std::size_t>(keep)] = half;
    }
    return halves;
}();

// A decimal value rounded half up on its sixteen-digit form: 0.digits x 10^exponent, the digits
// beyond those kept "0". The sixteen digits lie between sixteen "0"s on either side, so that any
// run of digits is one copy of sixteen bytes.
struct RoundedValue {
    std::array<std::uint64_t, 6> line = {zero_digits, zero_digits, zero_digits,
                                         zero_digits, zero_digits, zero_digits};
    int exponent = 0;
    bool zero = true;

    bool is_zero() const { return zero; }
};

// Writes `count` digits of the rounded value from digit `first` on, the digits before the first
// and after the sixteenth "0", and returns their end: sixteen bytes at a time, so that up to
// fifteen more are written beyond it.
char* write_digits(char* out, const RoundedValue& rounded, int first, int count) {
    const char* const line = reinterpret_cast<const char*>(rounded.line.data());
    for (int done = 0; done < count; done += 16) {
        std::memcpy(out + done, line + std::clamp(first + done + 16, 0, 32), 16);
    }
    return out + std::max(count, 0);
}

// The first `keep` bytes of a word of digits, the first digits in the lowest bytes; at least one.
std::uint64_t first_bytes(std::uint64_t word, int keep) {
    return keep >= 8 ? word : word & (~std::uint64_t{0} >> (64 - 8 * keep));
}

// Rounding half up adds half a unit of the last kept place and cuts; a carry out of all nines
// leaves "1" a place higher. Zero has the digits 0.
[[gnu::always_inline]] inline RoundedValue round_half_up(const SixteenDigits& form, int keep) {
    RoundedValue rounded;
    if (form.digits == 0 || keep < 0) {
        return rounded;
    }
    std::uint64_t digits = form.digits;
    int exponent = form.exponent;
    if (keep == 0) {
        if (digits < 5 * ten_to_the_15) {
            return rounded;
        }
        digits = ten_to_the_16;
        keep = 1;
    } else if (keep < 16) {
        digits += half_units[static_cast<std::size_t>(keep)];
    }
    if (digits >= ten_to_the_16) {
        digits = ten_to_the_15;
        ++exponent;
    }
    // The first eight digits alone unless more are kept.
    const std::uint64_t high = first_bytes(eight_digit_bytes(digits / 100'000'000), keep);
    const std::uint64_t low =
        keep > 8 ? first_bytes(eight_digit_bytes(digits % 100'000'000), keep - 8) : 0;
    rounded.line[2] = high + zero_digits;
    rounded.line[3] = low + zero_digits;
    rounded.exponent = exponent;
    rounded.zero = false;
    return rounded;
}

// The exponent form's places: one integer place stays reserved for the sign, and at least one
// digit shows.
struct ExponentPlaces {
    int integer;
    int significant;
};

ExponentPlaces exponent_places(const PictureField& field) {
    const int integer = field.int_places - 1;
    const int significant = integer + field.dec_places;
    return significant <= 0 ? ExponentPlaces{1, 1} : ExponentPlaces{integer, significant};
}

// Writes the field in exponent form at `out` and returns the end: `rounded` to the significant
// places.
char* write_exponent_form(char* out, const PictureField& field, const RoundedValue& rounded,
                          bool negative) {
    const int mi = exponent_places(field).integer;
    const int q = rounded.exponent - mi;

    *out++ = '%';
    *out++ = negative ? '-' : (mi > 0 ? ' ' : '0');
    out = write_digits(out, rounded, 0, mi);
    if (field.has_point) {
        *out++ = '.';
        out = write_digits(out, rounded, mi, field.dec_places);
    }
    const int magnitude = q < 0 ? -q : q;
    *out++ = 'D';
    *out++ = q < 0 ? '-' : '+';
    *out++ = magnitude >= 100 ? '%' : static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

// Writes the field, fitted or widened, at `out` and returns the end.
char* write_field(char* out, const PictureField& field, bool sign_shows,
                  const RoundedValue& rounded, int integer_digits, int excess) {
    if (excess <= 0) {
        int spare = -excess;
        const bool leading_zero = integer_digits == 0 && spare >= 1;
        if (leading_zero) {
            --spare;
        }
        out += spare; // the string starts out blank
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
    // The integer digits and the decimals run on through the digits: from the first, or for a
    // value below one from the zeros before it.
    const int first = std::min(rounded.exponent, 0);
    out = write_digits(out, rounded, first, integer_digits);
    if (field.has_point) {
        *out++ = '.';
        out = write_digits(out, rounded, first + integer_digits, field.dec_places);
    }
    return out;
}

[[gnu::always_inline]] inline PictureField take_apart(std::string_view picture) {
    PictureField field;
    const char* const begin = picture.data();
    const std::size_t size = picture.size();
    std::size_t at = 0;
    while (at != size && begin[at] != '#') {
        ++at;
    }
    field.lead_text = {begin, at};
    if (at == size) {
        return field;
    }
    // Reads clamped to the last place, so that the test of a place is one condition.
    const std::size_t last = size - 1;
    auto holds = [begin, last](std::size_t place, char c) {
        return (place <= last) & (begin[std::min(place, last)] == c);
    };
    const std::size_t integer_places = at;
    while (holds(at, '#')) {
        ++at;
    }
    field.int_places = static_cast<int>(at - integer_places);
    if (holds(at, '.')) {
        field.has_point = true;
        const std::size_t decimal_places = ++at;
        while (holds(at, '#')) {
            ++at;
        }
        field.dec_places = static_cast<int>(at - decimal_places);
    }
    field.trail_text = {begin + at, size - at};
    return field;
}

} // namespace

PictureField picture_field(std::string_view picture) {
    return take_apart(picture);
}

std::string format_picture(std::string_view picture, double value) {
    const PictureField field = take_apart(picture);
    const bool negative = value < 0;
    const int sign_place = negative ? 1 : 0;
    const SixteenDigits form = value != 0 ? sixteen_digits(value) : SixteenDigits{0, 0};

    // The widest field: "%", the sign and the integer places widened by four, or the exponent
    // form's "%", sign, places and "D+nn"; the point and its places after either. The program's
    // pictures are laid out in a blank buffer of a size the compiler knows, with room for the
    // bytes that the copies of digits write beyond the text, and copied into the string's own
    // storage: without a library call.
    const std::size_t point_part =
        field.has_point ? 1 + static_cast<std::size_t>(field.dec_places) : 0;
    const std::size_t widest =
        static_cast<std::size_t>(std::max(field.int_places, 2)) + 5 + point_part;
    const std::size_t longest = field.lead_text.size() + widest + field.trail_text.size();
    constexpr std::size_t in_place = 15; // what the string holds without an allocation
    constexpr std::size_t beyond = 16;
    std::string out(in_place, ' ');
    std::array<char, in_place + beyond> buffer;
    char* text = buffer.data();
    if (longest <= in_place) {
        buffer.fill(' ');
    } else {
        out.assign(longest + beyond, ' ');
        text = out.data();
    }
    char* at = std::copy(field.lead_text.begin(), field.lead_text.end(), text);
    // Rounding keeps at least one digit of a value with this many integer digits and raises its
    // exponent, if at all: so far beyond the field it takes the exponent form, rounded or not.
    const int significant = exponent_places(field).significant;
    bool exponent_form = form.exponent + sign_place - field.int_places >= 5;
    RoundedValue rounded =
        round_half_up(form, exponent_form ? significant : form.exponent + field.dec_places);
    const int integer_digits = rounded.is_zero() ? 0 : std::max(rounded.exponent, 0);
    const int excess = integer_digits + sign_place - field.int_places;
    if (!exponent_form && excess >= 5) {
        exponent_form = true;
        rounded = round_half_up(form, significant);
    }
    at = exponent_form ? write_exponent_form(at, field, rounded, negative)
                       : write_field(at, field, negative, rounded, integer_digits, excess);
    at = std::copy(field.trail_text.begin(), field.trail_text.end(), at);
    if (text == buffer.data()) {
        std::memcpy(out.data(), text, in_place);
    }
    out.resize(static_cast<std::size_t>(at - text));
    return out;
}

} // namespace talmeron

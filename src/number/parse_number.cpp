#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/floating_point.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"

namespace talmeron {

namespace {

constexpr int significant_digits_kept = 18;
constexpr int exponent_ceiling = 32767;
// Beyond these every value overflows or becomes zero; they also keep the counters of a text of
// any length far from their limits.
constexpr std::int64_t lowest_scale = -powers_of_ten::max_magnitude;
constexpr std::int64_t highest_scale = 314;

bool passed_over(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

std::uint64_t load_eight(const char* text) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return bytes;
}

// Whether the eight bytes from `text` are all decimal digits: each byte 0x30 to 0x39.
bool eight_digits(const char* text) {
    const std::uint64_t bytes = load_eight(text);
    return ((bytes & 0xF0F0F0F0F0F0F0F0) |
            (((bytes + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) == 0x3333333333333333;
}

// The value of eight decimal digits, combined pairwise within one word (the first digit is the
// lowest byte).
std::uint32_t read_eight_digits(const char* text) {
    std::uint64_t value = load_eight(text) - 0x3030303030303030;
    value = value * 10 + (value >> 8); // each pair of digits
    value = ((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
             ((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
            32;
    return static_cast<std::uint32_t>(value);
}

class Cursor {
public:
    explicit Cursor(std::string_view text, std::size_t at = 0) : text_(text), at_(at) {}

    // The next character as it stands, for the radix form, which passes nothing over.
    char peek_raw() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void advance() { ++at_; }

private:
    std::string_view text_;
    std::size_t at_;
};

void check_suffix_range(char suffix, double value) {
    if (suffix == '%' && (value < -32768.0 || value > 32767.0)) {
        raise_failure(error_type_mismatch);
    }
    if (suffix == '&' && (value < -2147483648.0 || value > 2147483647.0)) {
        raise_failure(error_type_mismatch);
    }
}

double parse_radix(std::string_view text, std::size_t at) {
    Cursor cursor(text, at);
    unsigned base = 8;
    if (const char c = upper(cursor.peek_raw()); c == 'H' || c == 'O') {
        base = c == 'H' ? 16 : 8;
        cursor.advance();
    }
    bool negative = false;
    if (const char c = cursor.peek_raw(); c == '+' || c == '-') {
        negative = c == '-';
        cursor.advance();
    }
    std::uint64_t digits_value = 0;
    for (;;) {
        const char c = upper(cursor.peek_raw());
        unsigned digit = 0;
        if (is_digit(c)) {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            break;
        }
        if (digit >= base) {
            break;
        }
        digits_value = digits_value * base + digit;
        // Digits beyond the widest 32-bit pattern do not make a number of this form.
        if (digits_value > 0xFFFFFFFFu) {
            raise_failure(error_overflow);
        }
        cursor.advance();
    }
    const char suffix = cursor.peek_raw();
    const std::int64_t signed_value = negative ? -static_cast<std::int64_t>(digits_value)
                                               : static_cast<std::int64_t>(digits_value);
    const auto pattern = static_cast<std::uint32_t>(signed_value);
    if (suffix == '&') {
        check_suffix_range(suffix, static_cast<double>(signed_value));
        return static_cast<std::int32_t>(pattern);
    }
    const double result = (pattern >> 16) == 0
                              ? static_cast<double>(static_cast<std::int16_t>(pattern))
                              : static_cast<double>(static_cast<std::int32_t>(pattern));
    check_suffix_range(suffix, result);
    return result;
}

} // namespace

double parse_number(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
        ++start;
    }
    if (start < text.size() && text[start] == '&') {
        return parse_radix(text, start + 1);
    }

    const char* at = text.data() + start;
    const char* const end = text.data() + text.size();
    auto next = [&at, end] {
        while (at != end && passed_over(*at)) {
            ++at;
        }
        return at != end ? upper(*at) : '\0';
    };

    bool negative = false;
    if (const char c = next(); c == '+' || c == '-') {
        negative = c == '-';
        ++at;
    }

    // Counters of characters cannot overflow: a text is shorter than 2^63.
    bool any_digit = false;
    bool point = false;
    std::int64_t zeros_after_point = 0; // between the point and the first significant digit
    for (; at != end; ++at) {
        const char c = *at;
        if (c == '0') {
            any_digit = true;
            zeros_after_point += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else if (!passed_over(c)) {
            break;
        }
    }
    std::uint64_t whole = 0; // the first 18 significant digits
    int kept = 0;
    std::int64_t before_point = 0; // significant digits before the point
    bool significant = false;
    // Runs of significant digits, with blanks and one point between them. The first run, if there
    // is one, starts with a digit other than 0.
    for (;;) {
        const char* const run = at;
        while (at != end && is_digit(*at)) {
            // Eight digits at once while they all fit the eighteen kept.
            if (kept + 8 <= significant_digits_kept && end - at >= 8 && eight_digits(at)) {
                whole = whole * 100'000'000 + read_eight_digits(at);
                kept += 8;
                at += 8;
                continue;
            }
            if (kept < significant_digits_kept) {
                whole = whole * 10 + static_cast<std::uint64_t>(*at - '0');
                ++kept;
            }
            ++at;
        }
        significant = significant || at != run;
        before_point += point ? 0 : at - run;
        if (at == end) {
            break;
        }
        if (*at == '.' && !point) {
            point = true;
        } else if (!passed_over(*at)) {
            break;
        }
        ++at;
    }
    any_digit = any_digit || significant;

    bool exponent_letter = false;
    std::int64_t exponent = 0;
    if (const char c = next(); c == 'E' || c == 'D') {
        exponent_letter = true;
        ++at;
        bool exponent_negative = false;
        if (const char sign = next(); sign == '+' || sign == '-') {
            exponent_negative = sign == '-';
            ++at;
        }
        for (char d = next(); is_digit(d); d = next()) {
            exponent = std::min<std::int64_t>(exponent * 10 + (d - '0'), exponent_ceiling);
            ++at;
        }
        if (exponent_negative) {
            exponent = -exponent;
        }
    }

    double value = 0;
    if (significant) {
        static constexpr std::uint64_t fill[] = {1,
                                                 10,
                                                 100,
                                                 1000,
                                                 10000,
                                                 100000,
                                                 1000000,
                                                 10000000,
                                                 100000000,
                                                 1000000000,
                                                 10000000000,
                                                 100000000000,
                                                 1000000000000,
                                                 10000000000000,
                                                 100000000000000,
                                                 1000000000000000,
                                                 10000000000000000,
                                                 100000000000000000};
        whole *= fill[significant_digits_kept - kept];
        const std::int64_t point_position = before_point > 0 ? before_point : -zeros_after_point;
        const std::int64_t scale = std::clamp(exponent + point_position - significant_digits_kept,
                                              lowest_scale, highest_scale);
        const ext magnitude = powers_of_ten::scale(
            static_cast<ext>(static_cast<std::int64_t>(whole)), static_cast<int>(scale));
        value = store_double(magnitude);
        if (negative) {
            value = -value;
        }
    }

    const char suffix = next();
    if ((suffix == '%' || suffix == '&') && (point || exponent_letter || !any_digit)) {
        raise_failure(error_type_mismatch);
    }
    check_suffix_range(suffix, value);
    return value;
}

} // namespace talmeron

// The lenient parse of a typed number, in stages: the text is read into a record of what it
// says (sign, digits, point, exponent, suffix), the record's digits are scaled into a double, and
// the suffix is checked against that double. The radix form (after "&") has stages of its own.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/runtime_failure.hpp"
#include "number/extended_magnitude.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"

namespace talmeron {

namespace {

constexpr int significant_digits_kept = 18;
constexpr std::int64_t exponent_ceiling = 32767;
// Beyond these every value overflows or becomes zero.
constexpr std::int64_t lowest_scale = -powers_of_ten::max_magnitude;
constexpr std::int64_t highest_scale = 314;

bool passed_over(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_digit(char c) {
    return static_cast<unsigned char>(c - '0') <= 9;
}

std::uint64_t load_eight(const char* text) {
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return bytes;
}

// How many of the eight bytes, first byte lowest, are decimal digits before the first that is
// not. A carry out of a byte from 0xFA up reaches only bytes after that one, which do not count.
int leading_digits(std::uint64_t bytes) {
    constexpr std::uint64_t high_nibbles = 0xF0F0F0F0F0F0F0F0;
    constexpr std::uint64_t low_seven = 0x7F7F7F7F7F7F7F7F;
    // Zero in each byte 0x30 to 0x39: its high nibble 3, and still 3 with 6 added.
    const std::uint64_t off =
        ((bytes & high_nibbles) | (((bytes + 0x0606060606060606) & high_nibbles) >> 4)) ^
        0x3333333333333333;
    const std::uint64_t nonzero = (((off & low_seven) + low_seven) | off) & ~low_seven;
    return nonzero == 0 ? 8 : std::countr_zero(nonzero) / 8;
}

// The value of the first `count` (1 to 8) bytes, all digits: moved to the top of the word, the
// bytes below them zero, and combined pairwise within the word.
std::uint32_t leading_value(std::uint64_t bytes, int count) {
    std::uint64_t value = (bytes - 0x3030303030303030) << (8 * (8 - count));
    value = value * 10 + (value >> 8); // each pair of digits
    value = ((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
             ((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
            32;
    return static_cast<std::uint32_t>(value);
}

constexpr std::uint32_t small_powers[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};

// What a decimal text says, before any arithmetic.
struct DecimalRecord {
    bool negative = false;
    bool any_digit = false; // a digit, significant or not
    bool point = false;
    bool exponent_letter = false;
    std::uint64_t whole = 0; // the first 18 significant digits: 0 only without any
    int kept = 0;            // how many digits `whole` holds
    // Significant digits before the point, or minus the zeros between the point and the first
    // significant digit when that stands after it; a count of characters, which cannot overflow.
    std::int64_t point_position = 0;
    std::int64_t exponent = 0; // with its sign, at most 32767 in size
    char suffix = '\0';        // upper case; '\0' at the end of the text
};

// The decimal form's text, blanks passed over wherever they stand.
class DecimalReader {
public:
    DecimalReader(std::string_view text, std::size_t start)
        : begin_(text.data()), at_(text.data() + start), end_(text.data() + text.size()) {}

    DecimalRecord read() {
        DecimalRecord record;
        // Without branches: a sign is there about half the time.
        const char c = next();
        record.negative = c == '-';
        at_ += static_cast<int>(c == '+' || c == '-');
        read_mantissa(record);
        read_exponent(record);
        record.suffix = next();
        return record;
    }

private:
    // The next character that is not passed over, in upper case; '\0' at the end.
    char next() {
        while (at_ != end_ && passed_over(*at_)) {
            ++at_;
        }
        return at_ != end_ ? upper(*at_) : '\0';
    }

    void read_mantissa(DecimalRecord& record) {
        // Zeros, blanks and the point before the first significant digit.
        std::int64_t zeros_after_point = 0;
        for (; at_ != end_; ++at_) {
            const char c = *at_;
            if (c == '0') {
                record.any_digit = true;
                zeros_after_point += record.point ? 1 : 0;
            } else if (c == '.' && !record.point) {
                record.point = true;
            } else if (!passed_over(c)) {
                break;
            }
        }
        // Runs of significant digits with blanks and one point between them; the first run, if
        // there is one, starts with a digit other than 0.
        std::int64_t before_point = 0;
        for (;;) {
            const char* const run = at_;
            read_digits(record);
            before_point += record.point ? 0 : at_ - run;
            if (at_ == end_) {
                break;
            }
            if (*at_ == '.' && !record.point) {
                record.point = true;
            } else if (!passed_over(*at_)) {
                break;
            }
            ++at_;
        }
        record.any_digit = record.any_digit || record.whole != 0;
        record.point_position = before_point > 0 ? before_point : -zeros_after_point;
    }

    // The eight bytes from the cursor, zero bytes past the end, without reading outside the text.
    std::uint64_t eight_ahead() const {
        const auto left = static_cast<std::size_t>(end_ - at_);
        if (left >= 8) {
            return load_eight(at_);
        }
        if (left == 0) {
            return 0;
        }
        if (end_ - begin_ >= 8) {
            return load_eight(end_ - 8) >> (8 * (8 - left));
        }
        // A text of fewer than eight bytes: two words of four, or three bytes, overlapping.
        if (left >= 4) {
            std::uint32_t first = 0;
            std::uint32_t last = 0;
            std::memcpy(&first, at_, 4);
            std::memcpy(&last, end_ - 4, 4);
            return first | (std::uint64_t{last} << (8 * (left - 4)));
        }
        const auto byte = [this](std::size_t i) {
            return std::uint64_t{static_cast<unsigned char>(at_[i])} << (8 * i);
        };
        return byte(0) | byte(left / 2) | byte(left - 1);
    }

    // One run of digits, the first 18 significant ones kept.
    void read_digits(DecimalRecord& record) {
        for (;;) {
            const std::uint64_t bytes = eight_ahead();
            const int count = leading_digits(bytes);
            if (const int taken = std::min(count, significant_digits_kept - record.kept);
                taken > 0) {
                record.whole = record.whole * small_powers[taken] + leading_value(bytes, taken);
                record.kept += taken;
            }
            at_ += count;
            if (count < 8) {
                return;
            }
        }
    }

    // "E" or "D", taken whatever follows, an optional sign and digits.
    void read_exponent(DecimalRecord& record) {
        if (const char c = next(); c != 'E' && c != 'D') {
            return;
        }
        record.exponent_letter = true;
        ++at_;
        const char sign = next();
        const bool negative = sign == '-';
        at_ += static_cast<int>(sign == '+' || sign == '-');
        // Clamped once a run: a value past the ceiling stays past it with more digits.
        std::int64_t exponent = 0;
        while (is_digit(next())) {
            const std::uint64_t bytes = eight_ahead();
            const int count = leading_digits(bytes);
            exponent = std::min(exponent * small_powers[count] + leading_value(bytes, count),
                                exponent_ceiling);
            at_ += count;
        }
        record.exponent = negative ? -exponent : exponent;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
};

// The record's digits, filled up to eighteen, scaled by their power of ten and rounded to a
// double; "Overflow" beyond the double range. Zero, without sign, when no digit is significant.
double scaled_value(const DecimalRecord& record) {
    if (record.whole == 0) {
        return 0;
    }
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
    const std::uint64_t whole = record.whole * fill[significant_digits_kept - record.kept];
    const std::int64_t scale =
        std::clamp(record.exponent + record.point_position - significant_digits_kept, lowest_scale,
                   highest_scale);
    const double magnitude =
        to_double(powers_of_ten::scale(magnitude_of_whole(whole), static_cast<int>(scale)));
    if (!std::isfinite(magnitude)) {
        raise_failure(error_overflow);
    }
    return record.negative ? -magnitude : magnitude;
}

// "%" and "&" hold the value to a 16- or 32-bit integer's range; "#", "!" and others take it
// as it is.
void check_suffix_range(char suffix, double value) {
    if (suffix == '%' && (value < -32768.0 || value > 32767.0)) {
        raise_failure(error_type_mismatch);
    }
    if (suffix == '&' && (value < -2147483648.0 || value > 2147483647.0)) {
        raise_failure(error_type_mismatch);
    }
}

// An integer suffix also asks for digits without a point or an exponent.
void check_decimal_suffix(const DecimalRecord& record, double value) {
    if (record.suffix != '%' && record.suffix != '&') {
        return;
    }
    if (record.point || record.exponent_letter || !record.any_digit) {
        raise_failure(error_type_mismatch);
    }
    check_suffix_range(record.suffix, value);
}

// The radix form as the text gives it; nothing is passed over in it.
struct RadixRecord {
    std::int64_t value = 0; // the digits' value with its sign, at most 2^32 - 1 in size
    char suffix = '\0';     // as it stands; '\0' at the end of the text
};

RadixRecord read_radix(std::string_view text) {
    std::size_t at = 0;
    auto peek = [&text, &at] { return at < text.size() ? text[at] : '\0'; };
    unsigned base = 8;
    if (const char c = upper(peek()); c == 'H' || c == 'O') {
        base = c == 'H' ? 16 : 8;
        ++at;
    }
    bool negative = false;
    if (const char c = peek(); c == '+' || c == '-') {
        negative = c == '-';
        ++at;
    }
    std::uint64_t digits_value = 0;
    for (;; ++at) {
        const char c = upper(peek());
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
    }
    const auto value = static_cast<std::int64_t>(digits_value);
    return {negative ? -value : value, peek()};
}

// The value as a 32-bit two's-complement pattern: its lower 16 bits as a signed 16-bit number
// when the upper ones are zero and no "&" asks for 32 bits, otherwise the signed 32-bit number.
double radix_value(const RadixRecord& record) {
    const auto pattern = static_cast<std::uint32_t>(record.value);
    if (record.suffix == '&') {
        check_suffix_range('&', static_cast<double>(record.value));
        return static_cast<std::int32_t>(pattern);
    }
    const double result = (pattern >> 16) == 0
                              ? static_cast<double>(static_cast<std::int16_t>(pattern))
                              : static_cast<double>(static_cast<std::int32_t>(pattern));
    check_suffix_range(record.suffix, result);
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
        return radix_value(read_radix(text.substr(start + 1)));
    }
    const DecimalRecord record = DecimalReader(text, start).read();
    const double value = scaled_value(record);
    check_decimal_suffix(record, value);
    return value;
}

} // namespace talmeron

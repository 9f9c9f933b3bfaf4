// The lenient parse of a typed number, in stages: the text is read into a record of what it
// says (sign, digits, point, exponent, suffix), the record's digits are scaled into a double, and
// the suffix is checked against that double. The radix form (after "&") has stages of its own.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/ascii_case.hpp"
#include "core/runtime_failure.hpp"
#include "number/extended_magnitude.hpp"
#include "number/number_text.hpp"
#include "number/powers_of_ten.hpp"
#include "number/single_powers.hpp"

namespace talmeron {

namespace {

constexpr int significant_digits_kept = 18;
constexpr std::int64_t exponent_ceiling = 32767;
// Beyond these every value overflows or becomes zero.
constexpr std::int64_t lowest_scale = -powers_of_ten::max_magnitude;
constexpr std::int64_t highest_scale = 314;
static_assert(powers_of_ten::single_lowest == lowest_scale &&
              powers_of_ten::single_highest == highest_scale);

constexpr bool passed_over(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

constexpr char upper(char c) {
    return static_cast<char>(to_upper(static_cast<unsigned char>(c)));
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

// The value of the first `count` (0 to 8) bytes, all digits: moved to the top of the word, the
// bytes below them zero, and combined pairwise within the word. The shift is taken in two halves:
// one by all 64 bits, for no digit, is undefined.
std::uint32_t leading_value(std::uint64_t bytes, int count) {
    const int half_shift = 4 * (8 - count);
    std::uint64_t value = ((bytes - 0x3030303030303030) << half_shift) << half_shift;
    value = value * 10 + (value >> 8); // each pair of digits
    value = ((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
             ((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
            32;
    return static_cast<std::uint32_t>(value);
}

// The eight bytes from `at`, zero bytes past the end, without reading outside the text.
std::uint64_t eight_ahead(const char* begin, const char* at, const char* end) {
    const auto left = static_cast<std::size_t>(end - at);
    if (left >= 8) {
        return load_eight(at);
    }
    if (left == 0) {
        return 0;
    }
    if (end - begin >= 8) {
        return load_eight(end - 8) >> (8 * (8 - left));
    }
    // A text of fewer than eight bytes: two words of four, or three bytes, overlapping.
    if (left >= 4) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, end - 4, 4);
        return first | (std::uint64_t{last} << (8 * (left - 4)));
    }
    const auto byte = [at](std::size_t i) {
        return std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    };
    return byte(0) | byte(left / 2) | byte(left - 1);
}

constexpr std::uint64_t powers_of_ten_up_to_18[] = {1,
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
                                                    100000000000000000,
                                                    1000000000000000000};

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

// The first 18 significant digits of a run are kept; `count` digits start the eight bytes.
void keep_digits(DecimalRecord& record, std::uint64_t bytes, int count) {
    if (const int taken = std::min(count, significant_digits_kept - record.kept); taken > 0) {
        record.whole = record.whole * powers_of_ten_up_to_18[taken] + leading_value(bytes, taken);
        record.kept += taken;
    }
}

// A run of digits from `at`, eight at a time, the first 18 significant ones kept; where it ends.
[[gnu::always_inline]] inline const char* read_digit_run(const char* begin, const char* at,
                                                         const char* end, DecimalRecord& record) {
    for (;;) {
        const std::uint64_t bytes = eight_ahead(begin, at, end);
        const int count = leading_digits(bytes);
        keep_digits(record, bytes, count);
        at += count;
        if (count < 8) {
            return at;
        }
    }
}

// A run of digits one at a time: faster than eight at a time for the one to four digits of most
// runs, whose value takes fewer steps than the eight bytes' combining.
const char* read_scalar_run(const char* at, const char* end, DecimalRecord& record) {
    for (; at != end && is_digit(*at); ++at) {
        if (record.kept < significant_digits_kept) {
            record.whole = record.whole * 10 + static_cast<std::uint64_t>(*at - '0');
            ++record.kept;
        }
    }
    return at;
}

// A run of digits after the point: eight at a time when it fills eight bytes, as the free form's
// sixteen digits do, otherwise one at a time.
const char* read_fraction_run(const char* begin, const char* at, const char* end,
                              DecimalRecord& record) {
    if (leading_digits(eight_ahead(begin, at, end)) == 8) {
        return read_digit_run(begin, at, end, record);
    }
    return read_scalar_run(at, end, record);
}

// The texts of 4 to 24 bytes of the common kind, a word at a time: at most one blank before,
// [sign] digits [. digits] [E or D [sign] digits] with at most 16 digits before the exponent
// and 4 in it, and blanks after. Such a record is whole x 10^power with its sign: no suffix and
// no digit dropped. The runs' lengths come from a mask of the digit bytes and their digits'
// values from words, so that neither takes a branch on the number of digits.
struct ShortDecimal {
    std::uint64_t whole;
    std::int64_t power;
    bool negative;
};

// What the short reader asks of a byte after the mantissa, one bit a question.
enum ByteClass : std::uint8_t {
    trailing_blank = 1, // passed over after the number
    exponent_byte = 2,
};

constexpr std::array<std::uint8_t, 256> byte_classes = [] {
    std::array<std::uint8_t, 256> classes{};
    for (unsigned byte = 0; byte < classes.size(); ++byte) {
        const auto c = static_cast<char>(byte);
        classes[byte] = (passed_over(c) ? trailing_blank : 0) |
                        (upper(c) == 'E' || upper(c) == 'D' ? exponent_byte : 0);
    }
    return classes;
}();

bool is_a(char c, ByteClass byte_class) {
    return (byte_classes[static_cast<unsigned char>(c)] & byte_class) != 0;
}

std::uint64_t load_four(const char* text) {
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, text, sizeof bytes);
    return bytes;
}

// One bit a byte, first byte lowest: which of the eight bytes are decimal digits.
unsigned digit_bits(std::uint64_t bytes) {
    // A digit's byte less 0x30 is below 10: its top bit clear, and still clear with 0x76 added
    // to its lower seven, which carries into no other byte.
    const std::uint64_t less = bytes ^ 0x3030303030303030;
    const std::uint64_t not_digits = less | ((less & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676);
    // Each top bit gathered into the top byte, bit i from byte i.
    return static_cast<unsigned>(((~not_digits & 0x8080808080808080) * 0x0002040810204081) >> 56);
}

// The bytes of the first `count` (0 to 8) set, as a mask.
std::uint64_t first_bytes(unsigned count) {
    return ((std::uint64_t{1} << (4 * count)) << (4 * count)) - 1;
}

// `bytes_from(at)` gives the eight bytes from byte `at` of the text, zero past its end, and
// `bytes_near(at)` the same for `at` below 8; `digits` has one bit for each digit byte.
template <typename BytesFrom, typename BytesNear>
[[gnu::always_inline]] inline bool read_short_words(const char* text, std::size_t size,
                                                    unsigned digits, BytesFrom bytes_from,
                                                    BytesNear bytes_near, ShortDecimal& number) {
    const auto byte = [text, size](unsigned at) { return at < size ? text[at] : '\0'; };
    const auto run = [digits](unsigned at) {
        return static_cast<unsigned>(std::countr_one(digits >> at));
    };
    // Compared rather than looked up: the first digit's place waits for these.
    const char first = text[0];
    const unsigned lead = first == ' ' || first == '\t' || first == '\n' ? 1 : 0;
    const char sign = text[lead];
    number.negative = sign == '-';
    const unsigned integer = lead + (sign == '+' || sign == '-' ? 1 : 0);
    const unsigned integer_digits = run(integer);
    unsigned at = integer + integer_digits;
    unsigned fraction_digits = 0;
    if (byte(at) == '.') [[likely]] {
        fraction_digits = run(at + 1);
        at += 1 + fraction_digits;
    }
    const unsigned mantissa_digits = integer_digits + fraction_digits;
    if (mantissa_digits > 16) [[unlikely]] {
        return false;
    }
    std::int64_t exponent = 0;
    if (is_a(byte(at), exponent_byte)) {
        // A branch on whether a sign follows, which the free form always writes, rather than a
        // step that waits for the byte.
        const char exponent_sign = byte(++at);
        if (exponent_sign == '+' || exponent_sign == '-') {
            ++at;
        }
        const unsigned exponent_digits = run(at);
        if (exponent_digits > 4) [[unlikely]] {
            return false;
        }
        exponent = leading_value(bytes_from(at), static_cast<int>(exponent_digits));
        exponent = exponent_sign == '-' ? -exponent : exponent;
        at += exponent_digits;
    }
    // Blanks to the end: the free form writes one.
    for (; at < size; ++at) {
        if (!is_a(text[at], trailing_blank)) [[unlikely]] {
            return false;
        }
        if (at + 1 == size) [[likely]] {
            break;
        }
    }
    // The mantissa's digits eight at a time, the point taken out: those before it from the bytes
    // as they stand, those after it from the bytes one further on.
    const std::uint64_t first_eight = bytes_near(integer); // at most a blank and a sign before
    const std::uint64_t before_point = first_bytes(std::min(integer_digits, 8u));
    if (mantissa_digits < 8) [[likely]] {
        number.whole =
            leading_value((first_eight & before_point) | ((first_eight >> 8) & ~before_point),
                          static_cast<int>(mantissa_digits));
    } else {
        const std::uint64_t high = leading_value(
            (first_eight & before_point) | (bytes_near(integer + 1) & ~before_point), 8);
        std::uint64_t next_eight = bytes_from(integer + 9);
        if (integer_digits > 8) {
            const std::uint64_t still_before = first_bytes(integer_digits - 8);
            next_eight = (bytes_from(integer + 8) & still_before) | (next_eight & ~still_before);
        }
        number.whole = high * powers_of_ten_up_to_18[mantissa_digits - 8] +
                       leading_value(next_eight, static_cast<int>(mantissa_digits - 8));
    }
    number.power = exponent - fraction_digits;
    return true;
}

// Texts of 13 to 24 bytes: the words and the eight bytes from any place loaded from the text,
// those that would reach past its end from eight bytes before it and moved down.
bool read_short_long(const char* text, std::size_t size, ShortDecimal& number) {
    const std::size_t second = std::min<std::size_t>(size - 8, 8);
    const std::size_t second_past = 4 * (8 - second);
    const std::size_t third_past = 4 * (24 - size); // all eight bytes for 16 bytes or fewer
    const unsigned digits =
        digit_bits(load_eight(text)) |
        digit_bits((load_eight(text + second) >> second_past) >> second_past) << 8 |
        digit_bits((load_eight(text + size - 8) >> third_past) >> third_past) << 16;
    const auto bytes_from = [text, size](unsigned at) {
        const std::size_t from = std::min<std::size_t>(at, size - 8);
        const std::size_t past = 4 * (at - from);
        return (load_eight(text + from) >> past) >> past;
    };
    return read_short_words(text, size, digits, bytes_from, bytes_from, number);
}

// The twelve bytes of a text of 4 to 12 bytes, zero past its end, first byte lowest: bytes 0 to 7
// and 8 to 11.
struct TwelveBytes {
    std::uint64_t low;
    std::uint64_t high;
};

TwelveBytes twelve_bytes(const char* text, std::size_t size) {
    const std::size_t second = std::min<std::size_t>(size - 4, 4);
    // Bytes 8 to 11: the four that end the text moved down past its end, all of them below 9
    // bytes.
    const std::size_t past_end = 4 * (12 - size);
    return {load_four(text) | load_four(text + second) << (8 * second),
            (load_four(text + size - 4) >> past_end) >> past_end};
}

// Texts of 4 to 12 bytes: their twelve bytes in two words, the eight from any place shifted out
// of them.
bool read_short_short(const char* text, std::size_t size, ShortDecimal& number) {
    const TwelveBytes bytes = twelve_bytes(text, size);
    const std::uint64_t low = bytes.low;
    const std::uint64_t high = bytes.high;
    const auto bytes_from = [low, high](unsigned at) {
        return static_cast<std::uint64_t>(((static_cast<unsigned __int128>(high) << 64) | low) >>
                                          (8 * at));
    };
    const auto bytes_near = [low, high](unsigned at) {
        const unsigned shift = 8 * at;
        return (low >> shift) | ((high << 1) << (63 - shift));
    };
    return read_short_words(text, size, digit_bits(low) | digit_bits(high) << 8, bytes_from,
                            bytes_near, number);
}

// The texts of 4 to 11 bytes that the free form writes for the program's own angles and minutes,
// and that people type: a blank or a minus or neither, digits [. digits] with at most 8 digits,
// and one blank or none. read_short_short reads them too, in more steps: here there is no
// exponent and no run of blanks to look for, and the digits lie in one word and three bytes.
bool read_fixed_point(const char* text, std::size_t size, ShortDecimal& number) {
    const TwelveBytes bytes = twelve_bytes(text, size);
    const std::uint64_t low = bytes.low;
    const std::uint64_t high = bytes.high;
    const unsigned digits = digit_bits(low) | digit_bits(high) << 8;
    const char first = text[0];
    number.negative = first == '-';
    const unsigned lead = first == ' ' || first == '-' ? 1 : 0;
    const unsigned integer_digits = static_cast<unsigned>(std::countr_one(digits >> lead));
    const unsigned point_at = lead + integer_digits;
    const unsigned point = point_at < size && text[point_at] == '.' ? 1 : 0;
    const unsigned fraction_digits =
        point != 0 ? static_cast<unsigned>(std::countr_one(digits >> (point_at + 1))) : 0;
    const unsigned mantissa_digits = integer_digits + fraction_digits;
    const unsigned end = point_at + point + fraction_digits;
    if (end + (text[size - 1] == ' ' ? 1 : 0) != size || mantissa_digits == 0 ||
        mantissa_digits > 8) {
        return false;
    }
    // The digits before the point from the bytes as they stand, those after it from the bytes
    // one further on.
    const std::uint64_t from_lead = (low >> (8 * lead)) | ((high << 1) << (63 - 8 * lead));
    const std::uint64_t from_next = (low >> (8 * lead + 8)) | (high << (56 - 8 * lead));
    const std::uint64_t before_point = first_bytes(integer_digits);
    number.whole = leading_value((from_lead & before_point) | (from_next & ~before_point),
                                 static_cast<int>(mantissa_digits));
    number.power = -static_cast<std::int64_t>(fraction_digits);
    return true;
}

// The texts that the free form writes and people type, in one pass: [sign] digits [. digits]
// [E or D [sign] digits] and blanks after them, nothing passed over within. The same record as
// DecimalReader gives; false for any other text, which DecimalReader then reads.
bool read_plain(const char* begin, const char* at, const char* end, DecimalRecord& record) {
    if (at != end && (*at == '+' || *at == '-')) {
        record.negative = *at == '-';
        ++at;
    }
    const char* const integer = at;
    while (at != end && *at == '0') {
        ++at;
    }
    record.any_digit = at != integer;
    const char* const significant = at;
    at = read_scalar_run(at, end, record);
    const std::int64_t before_point = at - significant;
    std::int64_t zeros_after_point = 0;
    if (at != end && *at == '.') {
        record.point = true;
        ++at;
        if (before_point == 0) {
            const char* const zeros = at;
            while (at != end && *at == '0') {
                ++at;
            }
            zeros_after_point = at - zeros;
            record.any_digit = record.any_digit || zeros_after_point != 0;
        }
        at = read_fraction_run(begin, at, end, record);
    }
    record.any_digit = record.any_digit || record.whole != 0;
    record.point_position = before_point > 0 ? before_point : -zeros_after_point;
    if (at != end && (upper(*at) == 'E' || upper(*at) == 'D')) {
        record.exponent_letter = true;
        ++at;
        bool negative = false;
        if (at != end && (*at == '+' || *at == '-')) {
            negative = *at == '-';
            ++at;
        }
        std::int64_t exponent = 0;
        for (; at != end && is_digit(*at); ++at) {
            exponent = std::min(exponent * 10 + (*at - '0'), exponent_ceiling);
        }
        record.exponent = negative ? -exponent : exponent;
    }
    while (at != end && passed_over(*at)) {
        ++at;
    }
    return at == end;
}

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

    void read_digits(DecimalRecord& record) { at_ = read_digit_run(begin_, at_, end_, record); }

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
            const std::uint64_t bytes = eight_ahead(begin_, at_, end_);
            const int count = leading_digits(bytes);
            exponent =
                std::min(exponent * static_cast<std::int64_t>(powers_of_ten_up_to_18[count]) +
                             leading_value(bytes, count),
                         exponent_ceiling);
            at_ += count;
        }
        record.exponent = negative ? -exponent : exponent;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
};

// whole x 10^power with the sign where the product of whole, normalised, and its power's single
// table entry decides the double: false near halfway and near the ends of the normal range.
[[gnu::always_inline]] inline bool one_product_value(std::uint64_t whole, std::int64_t power,
                                                     bool negative, double& value) {
    if (power < powers_of_ten::single_lowest || power > powers_of_ten::single_highest)
        [[unlikely]] {
        return false;
    }
    const ExtendedMagnitude digits = magnitude_of_whole(whole);
    const ExtendedMagnitude entry =
        powers_of_ten::single[static_cast<std::size_t>(power - powers_of_ten::single_lowest)];
    // `top` is the product's top 64 bits before their rounding, which adds r = 0 or 1 unit, or
    // carries out of all ones into 2^63 with the power one up. value_near_halfway's check takes
    // the rounded product when its 11 bits below the double's lie outside [0x3E0, 0x420) and its
    // biased exponent within [2, 0x7FD]. This one starts its window one lower, at 0x3DF, and its
    // exponent stops one lower, at 0x7FC. Whatever passes it passes that one: the 11 bits plus r
    // stay outside the window (0x7FF + 1 wraps to 0), and a carry out leaves the exponent at most
    // 0x7FD. Both round by adding half a double's unit and cutting, which differs only for 11
    // bits of 0x3FF, inside the window, and a carry out gives (biased + 1) << 52 either way. So
    // the bits are those of the rounded product, by construction rather than by error bounds.
    const unsigned __int128 product =
        static_cast<unsigned __int128>(digits.significand) * entry.significand;
    const auto high = static_cast<std::uint64_t>(product >> 64);
    const std::uint64_t top_clear = (high >> 63) ^ 1;
    const std::uint64_t top =
        (high << top_clear) | ((static_cast<std::uint64_t>(product) >> 63) & top_clear);
    const auto beyond_double = static_cast<std::uint32_t>(top & 0x7FF);
    const int biased = digits.power + entry.power + 64 - static_cast<int>(top_clear) + 63 + 1023;
    if (beyond_double - (0x400 - 33) < 65 || static_cast<unsigned>(biased - 2) >= 0x7FD - 2)
        [[unlikely]] {
        return false;
    }
    const std::uint64_t kept = (top >> 11) + ((top >> 10) & 1);
    value = talmeron::bit_cast<double>((static_cast<std::uint64_t>(biased - 1) << 52) + kept +
                                       (static_cast<std::uint64_t>(negative) << 63));
    return true;
}

// The scaling where one product may not decide: the product rounded to 64 bits, and where that
// lies near halfway or near the ends of the normal range, the chain of powers.
[[gnu::noinline]] double value_near_halfway(std::uint64_t whole, std::int64_t power,
                                            bool negative) {
    // The digits as they stand times one power's own entry lies within 2 units of the last place
    // of the exact value, the chain of up to three products below within 6 (each table entry and
    // each product rounded by at most half a unit): both round to the same double unless a
    // halfway point lies within 8 units (16 across a binade's edge) of the one product, or the
    // result is near the ends of the normal range.
    if (power >= powers_of_ten::single_lowest && power <= powers_of_ten::single_highest) {
        const ExtendedMagnitude guess = times(
            magnitude_of_whole(whole),
            powers_of_ten::single[static_cast<std::size_t>(power - powers_of_ten::single_lowest)]);
        const auto beyond_double = static_cast<std::uint32_t>(guess.significand & 0x7FF);
        const int biased = guess.power + 63 + 1023;
        if (beyond_double - (0x400 - 32) >= 64 && static_cast<unsigned>(biased - 2) <= 0x7FD - 2) {
            // A normal double, rounded to nearest: not a tie, and no carry beyond the normal range.
            const std::uint64_t kept = (guess.significand >> 11) + (beyond_double >> 10);
            const std::uint64_t bits = (static_cast<std::uint64_t>(biased - 1) << 52) + kept +
                                       (static_cast<std::uint64_t>(negative) << 63);
            return talmeron::bit_cast<double>(bits);
        }
    }
    // The chain scales the digits filled up to eighteen.
    int digits = 1;
    while (digits < significant_digits_kept && whole >= powers_of_ten_up_to_18[digits]) {
        ++digits;
    }
    const std::int64_t scale =
        std::clamp(power + digits - significant_digits_kept, lowest_scale, highest_scale);
    const ExtendedMagnitude filled =
        magnitude_of_whole(whole * powers_of_ten_up_to_18[significant_digits_kept - digits]);
    const double magnitude = to_double(powers_of_ten::scale(filled, static_cast<int>(scale)));
    if (!std::isfinite(magnitude)) {
        raise_failure(error_overflow);
    }
    return negative ? -magnitude : magnitude;
}

// whole x 10^power with the sign, rounded to a double; "Overflow" beyond the double range. Zero,
// without sign, when no digit is significant.
[[gnu::always_inline]] inline double scaled_value(std::uint64_t whole, std::int64_t power,
                                                  bool negative) {
    if (whole == 0) [[unlikely]] {
        return 0;
    }
    if (double value = 0; one_product_value(whole, power, negative, value)) [[likely]] {
        return value;
    }
    return value_near_halfway(whole, power, negative);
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

// Any text but the short ones of the common kind.
[[gnu::noinline]] double parse_any(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() &&
           (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
        ++start;
    }
    if (start < text.size() && text[start] == '&') {
        return radix_value(read_radix(text.substr(start + 1)));
    }
    DecimalRecord record;
    if (!read_plain(text.data(), text.data() + start, text.data() + text.size(), record)) {
        record = DecimalReader(text, start).read();
    }
    const double value = scaled_value(
        record.whole, record.exponent + record.point_position - record.kept, record.negative);
    check_decimal_suffix(record, value);
    return value;
}

// Each short reader with the scaling behind it, apart, so that none pays for another's
// registers; the texts it does not take go on to `otherwise`.
template <bool (*read)(const char*, std::size_t, ShortDecimal&),
          double (*otherwise)(std::string_view)>
[[gnu::noinline]] double parse_short(std::string_view text) {
    if (ShortDecimal number; read(text.data(), text.size(), number)) [[likely]] {
        return scaled_value(number.whole, number.power, number.negative);
    }
    return otherwise(text);
}

} // namespace

double parse_number(std::string_view text) {
    if (text.size() - 4 <= 11 - 4) {
        return parse_short<read_fixed_point, parse_short<read_short_short, parse_any>>(text);
    }
    if (text.size() == 12) {
        return parse_short<read_short_short, parse_any>(text);
    }
    if (text.size() - 13 <= 24 - 13) {
        return parse_short<read_short_long, parse_any>(text);
    }
    return parse_any(text);
}

} // namespace talmeron

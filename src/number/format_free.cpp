#include <cstdint>
#include <cstring>
#include <type_traits>

#include "number/number_text.hpp"
#include "number/sixteen_digits.hpp"

namespace talmeron {

FreeText format_free(double value) {
    FreeText text;
    if (value == 0) {
        text.append(" 0 ");
        return text;
    }
    const SixteenDigits sixteen = sixteen_digits(value);
    const DigitText text_of_digits = digit_text(sixteen.digits);
    const int n = text_of_digits.significant;
    const int p = sixteen.exponent - n; // |value| = digits x 10^p

    // The sixteen digits between sixteen zeros on either side, so that any run of the text's
    // digits and zeros is one copy of sixteen bytes; the text is laid out with room for the last
    // copy's bytes beyond it.
    const std::uint64_t line_words[6] = {zero_digits,        zero_digits, text_of_digits.high,
                                         text_of_digits.low, zero_digits, zero_digits};
    char line[sizeof line_words];
    std::memcpy(line, line_words, sizeof line);
    const char* const digits = line + 16;
    char laid_out[sizeof line];
    char* at = laid_out;

    *at++ = value < 0 ? '-' : ' ';
    if (p >= -16 && p <= 16 && n + p <= 16) {
        if (n + p <= 0) {
            // The point, -(n + p) zeros and the digits.
            *at++ = '.';
            std::memcpy(at, digits + n + p, 16);
            at += -p;
        } else if (p >= 0) {
            // The digits and p zeros.
            std::memcpy(at, digits, 16);
            at += n + p;
        } else {
            const int whole = n + p;
            std::memcpy(at, digits, 16);
            at += whole;
            *at++ = '.';
            std::memcpy(at, digits + whole, 16);
            at += n - whole;
        }
    } else {
        *at++ = digits[0];
        if (n > 1) {
            *at++ = '.';
            std::memcpy(at, digits + 1, 16);
            at += n - 1;
        }
        const int q = n + p - 1;
        const int magnitude = q < 0 ? -q : q;
        *at++ = 'D';
        *at++ = q < 0 ? '-' : '+';
        if (magnitude >= 100) {
            *at++ = static_cast<char>('0' + magnitude / 100);
        }
        *at++ = static_cast<char>('0' + magnitude / 10 % 10);
        *at++ = static_cast<char>('0' + magnitude % 10);
    }
    *at++ = ' ';
    // A copy of the text's whole capacity, of a size the compiler knows.
    constexpr std::size_t capacity = 24;
    static_assert(std::is_same_v<FreeText, FixedText<capacity>>);
    std::memcpy(text.data(), laid_out, capacity);
    text.set_size(static_cast<std::size_t>(at - laid_out));
    return text;
}

} // namespace talmeron

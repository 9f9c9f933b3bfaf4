// Arbitrary bytes as a typed number: the parse either yields a finite double or fails with
// "Overflow" or "Type mismatch", a plain decimal text reads within one unit in the last place
// of the double nearest to it, and blanks after a text or one before it change nothing (with
// blanks enough for more than 24 bytes a short text is read by the general reader).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/runtime_failure.hpp"
#include "number/number_text.hpp"

namespace talmeron {
namespace {

struct Outcome {
    std::optional<double> value; // empty when the parse failed
    std::uint16_t error_number = 0;
};

Outcome parse_checked(std::string_view text) {
    try {
        const double value = parse_number(text);
        if (!std::isfinite(value)) {
            __builtin_trap();
        }
        return {value, 0};
    } catch (const RuntimeFailure& failure) {
        if (failure.error_number != error_overflow && failure.error_number != error_type_mismatch) {
            __builtin_trap();
        }
        return {std::nullopt, failure.error_number};
    } catch (...) {
        __builtin_trap();
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// [+-] digits [. digits] [E [+-] 1 to 4 digits], with at least one mantissa digit: a text that
// strtod reads the same way and whose exponent stays below the parse's ceiling.
bool is_plain_decimal(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t mantissa_digits = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) {
        ++mantissa_digits;
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && is_digit(text[at]); ++at) {
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        std::size_t exponent_digits = 0;
        for (; at < text.size() && is_digit(text[at]); ++at) {
            ++exponent_digits;
        }
        if (exponent_digits == 0 || exponent_digits > 4) {
            return false;
        }
    }
    return at == text.size();
}

// Doubles mapped onto a line of integers in their order, both zeros on 0, so that neighbours
// differ by one.
std::int64_t ordinal(double value) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits < 0 ? -(bits & std::numeric_limits<std::int64_t>::max()) : bits;
}

// The parse cuts the text at 18 significant digits and rounds twice, so it may miss the nearest
// double by one place, never by more; beyond the largest double it must fail with "Overflow".
void check_against_strtod(std::string_view text, const Outcome& outcome) {
    const std::string terminated(text);
    const double nearest = std::strtod(terminated.c_str(), nullptr);
    const double largest = std::numeric_limits<double>::max();
    if (!outcome.value) {
        if (outcome.error_number != error_overflow || std::fabs(nearest) < largest) {
            __builtin_trap();
        }
        return;
    }
    const double value = *outcome.value;
    if (std::isinf(nearest)) {
        if (std::fabs(value) != largest) {
            __builtin_trap();
        }
        return;
    }
    const std::int64_t distance = ordinal(value) - ordinal(nearest);
    if (distance < -1 || distance > 1) {
        __builtin_trap();
    }
}

bool same(const Outcome& a, const Outcome& b) {
    if (a.value.has_value() != b.value.has_value() || a.error_number != b.error_number) {
        return false;
    }
    return !a.value || std::memcmp(&*a.value, &*b.value, sizeof(double)) == 0;
}

void check_against_blanks(std::string_view text, const Outcome& outcome) {
    std::string padded(text);
    padded.append(25, ' ');
    if (!same(outcome, parse_checked(padded)) ||
        !same(outcome, parse_checked(" " + std::string(text)))) {
        __builtin_trap();
    }
}

} // namespace
} // namespace talmeron

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talmeron;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = parse_checked(text);
    check_against_blanks(text, outcome);
    if (is_plain_decimal(text)) {
        check_against_strtod(text, outcome);
    }
    return 0;
}

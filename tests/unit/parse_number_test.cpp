#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "blank_notation.hpp"
#include "core/runtime_failure.hpp"
#include "number/number_text.hpp"

namespace talmeron {
namespace {

using testing::blanks;

struct ParseCase {
    const char* text;
    double value;
};

TEST(ParseNumber, ReadsWhatTheUserTyped) {
    const ParseCase cases[] = {
        {"30.5", 30.5},
        {"␣30", 30},
        {"30␣5", 305},
        {"3␣0␣.␣5", 30.5},
        {"1e2", 100},
        {"1D2", 100},
        {"1d2", 100},
        {"1d-2", 0.01},
        {"␣␣-␣␣1␣2␣.␣5␣e␣-␣1", -1.25},
        {".5", 0.5},
        {"+5", 5},
        {"-0", 0},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"E5", 0},
        {"&H10", 16},
        {"&h10", 16},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&H1F.5", 31},
        {"4.9E-324", std::numeric_limits<double>::denorm_min()},
        {"5␣%", 5},
        {"3%%", 3},
        {"5%", 5},
        {"-32768%", -32768},
        {"70000&", 70000},
        {"2147483647&", 2147483647},
        {"5#", 5},
        {"2.5!", 2.5},
        {"1E", 1},
        {"1E+", 1},
        {"12abc", 12},
        {"1.2.3", 1.2},
        {"--5", 0},
        {"1E2.5", 100},
        {"1E-999", 0},
        {"0.000123", 0.000123},
        {"000123.4500", 123.45},
        {"\t\n7", 7},
        {"7\r\n", 7},
        {"23", 23},
        {"359.99", 359.99},
        {"1.7976931348623157E308", std::numeric_limits<double>::max()},
        {"2.2250738585072014E-308", std::numeric_limits<double>::min()},
    };
    for (const auto& c : cases) {
        const std::string text = blanks(c.text);
        EXPECT_EQ(parse_number(text), c.value) << '"' << text << '"';
    }
}

TEST(ParseNumber, SignOfZero) {
    EXPECT_FALSE(std::signbit(parse_number("-0")));
    EXPECT_FALSE(std::signbit(parse_number("-")));
    EXPECT_TRUE(std::signbit(parse_number("-1E-400"))); // underflows, keeps its sign
    EXPECT_EQ(parse_number("-1E-400"), 0);
}

TEST(ParseNumber, RadixFormReadsBitPatterns) {
    const ParseCase cases[] = {
        {"&H7FFF", 32767},  {"&H8000", -32768},
        {"&HFFFF", -1},     {"&O177777", -1},
        {"&H10000", 65536}, {"&HFFFFFFFF", -1},
        {"&H-10", -16},     {"&HFFFF&", 65535},
        {"&", 0},           {"&H", 0},
        {"&HZ", 0},         {"&H 10", 0}, // a blank ends the number
        {"&18", 1},         {"&H-80000000&", -2147483648.0},
        {"&HFFFF%", -1},    {"&hff", 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_number(c.text), c.value) << c.text;
    }
}

TEST(ParseNumber, CutsAfterEighteenSignificantDigits) {
    // The nineteenth digit is dropped, not rounded, yet still places the point.
    // Past the halfway point 1 + 2^-53 = 1.000000000000000111022..., but not in its first 18
    // digits.
    EXPECT_EQ(parse_number("1.000000000000000111999"), 1.0);
    EXPECT_EQ(parse_number("1.00000000000000012"), 1.0 + 0x1p-52);
    EXPECT_EQ(parse_number("0.0000001234567890123456789"), parse_number("1.23456789012345678E-7"));
    EXPECT_EQ(parse_number("999999999999999999999"), parse_number("999999999999999999E3"));
}

TEST(ParseNumber, NearHalfwayTheChainOfPowersDecides) {
    // Texts whose digits times their power's single entry fall close to halfway between two
    // doubles, where that one product and the chain of powers round to neighbouring doubles: the
    // chain's bits are the parse's.
    const struct {
        const char* text;
        std::uint64_t bits;
    } cases[] = {
        {"-3.697679930643075D-02 ", 0xBFA2EE9F7F76B864},
        {"-3.625577846856835D-12 ", 0xBD8FE41355484056},
        {" 6.516170632486881D-205 ", 0x158A2685277B7BFB},
        {"-1.309834461729434D+89 ", 0xD2707607BB5E4ADF},
        {"272780894561371e228", 0x72447455A688ADD4},
        {"80341379035151678.3999394994407e-109", 0x2CD0C2341F3D516A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parse_number(c.text)), c.bits) << c.text;
    }
}

TEST(ParseNumber, ExponentStopsGrowing) {
    EXPECT_EQ(parse_number("1E-99999999999999999999"), 0);
    EXPECT_EQ(parse_number(std::string(400, '0') + "1E-300"), 1E-300);
}

int failure_of(const std::string& text) {
    try {
        parse_number(text);
    } catch (const RuntimeFailure& failure) {
        return failure.error_number;
    }
    return 0;
}

TEST(ParseNumber, Failures) {
    struct FailureCase {
        const char* text;
        int error_number;
    };
    const FailureCase cases[] = {
        {"1E400", error_overflow},
        {"1.8E308", error_overflow},
        {"-1.8E308", error_overflow},
        {"1E400%", error_overflow}, // the value is read before its suffix
        {"1.5%", error_type_mismatch},
        {"1.5␣%", error_type_mismatch},
        {"70000%", error_type_mismatch},
        {"32768%", error_type_mismatch},
        {"-32769%", error_type_mismatch},
        {"1E2%", error_type_mismatch},
        {"%", error_type_mismatch},
        {"1.5&", error_type_mismatch},
        {"2147483648&", error_type_mismatch},
        {"&HFFFFFFFF&", error_type_mismatch},
        {"&H10000%", error_type_mismatch},
        {"&H100000000", error_overflow}, // beyond a 32-bit pattern
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failure_of(blanks(c.text)), c.error_number) << c.text;
    }
}

TEST(ParseNumber, OverflowBoundIsHalfwayToTwoToThe1024) {
    // The halfway point between the largest double and 2^1024 is 1.797693134862315807937...e308.
    EXPECT_EQ(parse_number("1.7976931348623158E308"), std::numeric_limits<double>::max());
    EXPECT_EQ(failure_of("1.7976931348623159E308"), error_overflow);
}

TEST(ParseNumber, TakesAnyTextOfAnyLength) {
    const std::string digits(1'000'000, '7');
    EXPECT_EQ(failure_of(digits), error_overflow);
    EXPECT_EQ(parse_number("." + std::string(1'000'000, '0') + "1"), 0);
    EXPECT_EQ(parse_number(std::string(1'000'000, ' ') + "42"), 42);
    EXPECT_EQ(parse_number("&H" + std::string(1'000'000, '0') + "1"), 1);
    EXPECT_EQ(failure_of("1E" + std::string(1'000'000, '9')), error_overflow);
    EXPECT_EQ(parse_number("1E-" + std::string(1'000'000, '9')), 0);
}

// The bits of the value, or the failure's number.
std::string outcome_of(const std::string& text) {
    try {
        const double value = parse_number(text);
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return std::to_string(bits);
    } catch (const RuntimeFailure& failure) {
        return "failure " + std::to_string(failure.error_number);
    }
}

// Texts of up to 24 bytes of the common kind are read a word at a time, all others by the
// general reader. Blanks after a text never change it: with enough of them to pass 24 bytes the
// general reader reads it, and must agree with the short one, value and failure alike.
void expect_as_padded(const std::string& text) {
    EXPECT_EQ(outcome_of(text), outcome_of(text + std::string(25, ' '))) << '"' << text << '"';
}

TEST(ParseNumber, ShortTextsReadAsTheGeneralReaderReadsThem) {
    const char* const texts[] = {
        // The free form.
        "␣1.234567890123456D+123␣",
        "-6.338570992185582D-273␣",
        "␣57.9309␣",
        "␣324.995␣",
        "␣.0001234567890123␣",
        "-1234567890123456␣",
        "␣1D-05␣",
        "␣1.797693134862316D+308␣",
        // Angles and minutes at the edges of their one-word form: no digit before or after the
        // point, eight digits, nine, and the sign or blank that it does not take.
        "␣.25␣",
        "-.25",
        "␣25.␣",
        "-0.000␣",
        "12345678",
        "1234567.8",
        "␣1234567.8␣",
        "-.1234567",
        "123456789",
        "␣12345678.9",
        "␣-5.5",
        "+5.5␣",
        "5.5\t",
        "5.5␣␣",
        "␣5␣.5",
        // Typed, of 4 to 24 bytes.
        "30.5",
        "+.5e-3",
        "-0.0",
        "1e22",
        "1d+308",
        "1.7976931348623158E308",
        "1.7976931348623159E308",
        "2.4703282292062328E-324",
        "123456789012",
        "1234567890123",
        "1234567890.123456",
        "12345678901.234567", // 17 digits before the exponent
        "0.0000000000000001",
        "1E1234",
        "1E12345", // 5 digits of exponent
        "1E-0005",
        // Blanks.
        "␣␣12.5",
        "\t7.5␣",
        "\n7.5\r\n",
        "\r7.5",
        "7.5␣␣␣",
        "␣␣␣␣",
        "1␣2.5",
        "1.␣5",
        "1E␣5",
        // Not all of one number, suffixes and the radix form.
        "12.5.",
        "1.5E",
        "1.5E+",
        ".E5",
        "E5.5",
        "1.5-",
        "1..5",
        "1.5%",
        "5%",
        "70000&",
        "1.5!",
        "2#",
        "&H10",
        "␣&HFFFF&",
        "12ab",
        "1e2.5",
    };
    for (const char* shown : texts) {
        const std::string text = blanks(shown);
        expect_as_padded(text);
        expect_as_padded(" " + text);
    }
    expect_as_padded(std::string("1\0"
                                 "25",
                                 4));
}

TEST(ParseNumber, FreeTextsReadAsTheGeneralReaderReadsThem) {
    std::mt19937_64 generator(0x22);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = generator();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            expect_as_padded(std::string(format_free(value).view()));
        }
        // Angles and minutes with two to four decimals.
        const double unit = i % 3 == 0 ? 100 : i % 3 == 1 ? 1000 : 10000;
        const double angle =
            static_cast<double>(generator() % static_cast<std::uint64_t>(360 * unit)) / unit;
        expect_as_padded(std::string(format_free(angle).view()));
        expect_as_padded(std::string(format_free(angle).view()).substr(1));
    }
}

TEST(ParseNumber, EveryByteValue) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        for (const std::string& text :
             {std::string(1, byte), std::string("1").append(1, byte).append("2"),
              std::string("&H").append(1, byte)}) {
            try {
                const double value = parse_number(text);
                EXPECT_TRUE(std::isfinite(value)) << b;
            } catch (const RuntimeFailure& failure) {
                EXPECT_EQ(failure.error_number, error_type_mismatch) << b; // only a lone % fails
                EXPECT_EQ(b, '%');
            }
        }
    }
}

} // namespace
} // namespace talmeron

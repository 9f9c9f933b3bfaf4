#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "core/utf8.hpp"

namespace talmeron {
namespace {

TEST(Utf8, TheFirstCharacterAndTheBytesItTakes) {
    struct Case {
        std::string_view text;
        std::optional<char32_t> character;
        std::size_t length;
    };
    const Case cases[] = {
        {"a\xC3\xA9", U'a', 1},
        {"\xC3\xA9z", U'\u00E9', 2},
        {"\xE2\x82\xAC", U'\u20AC', 3},
        {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
        {"\x80", std::nullopt, 1},             // a continuation alone
        {"\xC1\x81", std::nullopt, 1},         // a lead no shortest form has
        {"\xE0\x80\x80", std::nullopt, 3},     // the long form of NUL
        {"\xF0\x8F\xBF\xBF", std::nullopt, 4}, // the long form of U+FFFF
        {"\xED\xA0\x80", std::nullopt, 3},     // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt, 4}, // beyond U+10FFFF
        {"\xE2\x82(", std::nullopt, 2},        // cut short: "(" is not taken with it
        {"\xE2\x82", std::nullopt, 2},         // the text ends inside it
        {"", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const Utf8Character read = first_utf8_character(c.text);
        EXPECT_EQ(read.character, c.character) << testing::PrintToString(c.text);
        EXPECT_EQ(read.length, c.length) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, TextToAndFromCodePage437) {
    EXPECT_EQ(cp437_from_utf8("A\xC3\xA9\xE2\x82\xAC\xC2\xB0\xE2\x82(\n"), "A\x82?\xF8?(\n");
    EXPECT_EQ(utf8_from_cp437("A\x82\xF8\x01"), "A\xC3\xA9\xC2\xB0\xE2\x98\xBA");
}

} // namespace
} // namespace talmeron

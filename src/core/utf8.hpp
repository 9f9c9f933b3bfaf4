// UTF-8 read strictly, as the terminal's keys and the page's keys and texts all arrive: the
// shortest form of a character only, no surrogate, nothing beyond U+10FFFF. And text between
// UTF-8 and code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talmeron {

// One character's bytes, one at a time, so that a character may span two reads.
class Utf8Decoder {
public:
    enum class Step : std::uint8_t {
        more,      // the character goes on
        done,      // character() holds it
        invalid,   // no character: refused, the byte taken with it
        cut_short, // no character: refused, and this byte, not one of it, read afresh
    };

    // The character's first byte: ASCII is done at once, C2 to F4 lead a longer one, any other
    // byte is invalid.
    Step start(std::uint8_t lead);
    // Each byte after the first.
    Step next(std::uint8_t byte);
    char32_t character() const { return character_; }

private:
    char32_t character_ = 0;
    int remaining_ = 0;
    int length_ = 0;
};

// The character at the start of `text` and the bytes it takes; no character for bytes that are
// none: a lead byte alone, or a sequence cut short (its bytes up to the one that cuts it).
struct Utf8Character {
    std::optional<char32_t> character;
    std::size_t length = 0;
};
Utf8Character first_utf8_character(std::string_view text);

// Code page 437 text as the glyphs it shows, in UTF-8.
std::string utf8_from_cp437(std::string_view cp437);

// UTF-8 text in code page 437: ASCII as it stands, a character beyond it by its code, "?" for one
// that code page 437 lacks and for bytes that are no character.
std::string cp437_from_utf8(std::string_view utf8);

} // namespace talmeron

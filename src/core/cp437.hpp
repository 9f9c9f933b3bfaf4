// The PC character set: the glyph of every code page 437 byte, and the way back from a typed
// character to its code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace talmeron {

// The glyph shown for a byte; 0 shows as a blank and 255 as a no-break space, a blank of its own.
char32_t cp437_glyph(std::uint8_t code);

// The code of a typed character beyond ASCII (127 to 255), as the Alt+keypad codes of a PC
// keyboard gave it; none when code page 437 has no such character.
std::optional<std::uint8_t> cp437_code(char32_t character);

void append_utf8(std::string& out, char32_t character);

// The screen's bytes in an 8-bit character set: each glyph as `encode` writes it there where the
// set has it, else a plain ASCII stand-in (box lines as - | +, shades and blocks as #, ? for the
// rest). 0 and 255, blanks of their own, are blanks.
using EightBitGlyphs = std::array<char, 256>;
EightBitGlyphs eight_bit_glyphs(const std::function<std::optional<std::uint8_t>(char32_t)>& encode);

} // namespace talmeron

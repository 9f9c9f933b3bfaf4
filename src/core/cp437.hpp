// The PC character set: the glyph of every code page 437 byte, and the way back from a typed
// character to its code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talmeron {

// The glyph shown for a byte; 0 shows as a blank and 255 as a no-break space, a blank of its own.
char32_t cp437_glyph(std::uint8_t code);

// The code of a typed character beyond ASCII (127 to 255), as the Alt+keypad codes of a PC
// keyboard gave it; none when code page 437 has no such character.
std::optional<std::uint8_t> cp437_code(char32_t character);

void append_utf8(std::string& out, char32_t character);

} // namespace talmeron

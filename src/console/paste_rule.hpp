// Pasted text arrives as typed, on every platform: each line end (CR, LF or CR LF) one Enter, a
// tab a Tab, every other control character nothing.
#pragma once

#include <cstdint>

namespace talmeron {

enum class Pasted : std::uint8_t { enter, tab, character, dropped };

class PasteRule {
public:
    // A pasted character, or a byte of one: every byte from 0x80 on is a character's.
    constexpr Pasted take(char32_t c) {
        const bool after_cr = after_cr_;
        after_cr_ = c == U'\r';
        if (c == U'\r' || (c == U'\n' && !after_cr)) {
            return Pasted::enter;
        }
        if (c == U'\t') {
            return Pasted::tab;
        }
        return c >= 0x20 && c != 0x7F ? Pasted::character : Pasted::dropped;
    }

    // A new paste: a LF at its start is a line end of its own.
    constexpr void restart() { after_cr_ = false; }

private:
    bool after_cr_ = false;
};

} // namespace talmeron

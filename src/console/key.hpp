// A key as the PC keyboard buffer holds it: a character code, or code 0 with the scan code of a
// key that yields no character.
#pragma once

#include <cstdint>

namespace talmeron {

struct Key {
    std::uint8_t code = 0;
    std::uint8_t scan = 0;

    constexpr bool has_character() const { return code != 0; }
    friend constexpr bool operator==(Key, Key) = default;
};

constexpr Key character_key(std::uint8_t code) {
    return Key{code, 0};
}
constexpr Key extended_key(std::uint8_t scan) {
    return Key{0, scan};
}

// Ctrl+Break leaves an empty keystroke in the buffer.
inline constexpr Key ctrl_break_key{0, 0};

// Character codes of the control keys.
namespace code {
inline constexpr std::uint8_t ctrl_b = 2, ctrl_c = 3, ctrl_e = 5, ctrl_f = 6, bell = 7,
                              backspace = 8, tab = 9, ctrl_j = 10, ctrl_k = 11, ctrl_l = 12,
                              enter = 13, ctrl_n = 14, ctrl_r = 18, ctrl_t = 20, ctrl_u = 21,
                              escape = 27, ctrl_backslash = 28, ctrl_bracket = 29, ctrl_caret = 30,
                              ctrl_underscore = 31, ctrl_backspace = 127;
} // namespace code

// Scan codes of the keys without a character.
namespace scan {
inline constexpr std::uint8_t ctrl_2 = 0x03, shift_tab = 0x0F, f1 = 0x3B, f10 = 0x44, home = 0x47,
                              up = 0x48, page_up = 0x49, left = 0x4B, right = 0x4D, end = 0x4F,
                              down = 0x50, page_down = 0x51, insert = 0x52, del = 0x53,
                              shift_f1 = 0x54, alt_f10 = 0x71, ctrl_print_screen = 0x72,
                              ctrl_left = 0x73, ctrl_right = 0x74, ctrl_end = 0x75,
                              ctrl_page_down = 0x76, ctrl_home = 0x77, alt_1 = 0x78,
                              alt_equals = 0x83, ctrl_page_up = 0x84, f11 = 0x85, f12 = 0x86,
                              shift_f11 = 0x87, alt_f12 = 0x8C;
// Alt with a letter: the scan code of the letter's key.
inline constexpr std::uint8_t alt_q = 0x10, alt_p = 0x19, alt_a = 0x1E, alt_l = 0x26, alt_z = 0x2C,
                              alt_m = 0x32;
} // namespace scan

} // namespace talmeron

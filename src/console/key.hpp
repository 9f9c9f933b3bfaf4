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
// The other Ctrl letters, which go into an entry as characters.
inline constexpr std::uint8_t ctrl_a = 1, ctrl_d = 4, ctrl_o = 15, ctrl_p = 16, ctrl_q = 17,
                              ctrl_s = 19, ctrl_v = 22, ctrl_w = 23, ctrl_x = 24, ctrl_y = 25,
                              ctrl_z = 26;
} // namespace code

// Scan codes of the keys without a character, as the PC keyboard buffer holds them.
namespace scan {
inline constexpr std::uint8_t alt_escape = 0x01, ctrl_2 = 0x03, alt_backspace = 0x0E,
                              shift_tab = 0x0F, alt_enter = 0x1C;

// Alt with a letter or another key of the typing rows: the scan code of that key.
inline constexpr std::uint8_t alt_q = 0x10, alt_w = 0x11, alt_e = 0x12, alt_r = 0x13, alt_t = 0x14,
                              alt_y = 0x15, alt_u = 0x16, alt_i = 0x17, alt_o = 0x18, alt_p = 0x19,
                              alt_left_bracket = 0x1A, alt_right_bracket = 0x1B;
inline constexpr std::uint8_t alt_a = 0x1E, alt_s = 0x1F, alt_d = 0x20, alt_f = 0x21, alt_g = 0x22,
                              alt_h = 0x23, alt_j = 0x24, alt_k = 0x25, alt_l = 0x26,
                              alt_semicolon = 0x27, alt_quote = 0x28, alt_backquote = 0x29,
                              alt_backslash = 0x2B;
inline constexpr std::uint8_t alt_z = 0x2C, alt_x = 0x2D, alt_c = 0x2E, alt_v = 0x2F, alt_b = 0x30,
                              alt_n = 0x31, alt_m = 0x32, alt_comma = 0x33, alt_period = 0x34,
                              alt_slash = 0x35;

// Alt with the digit row: 1 to 9, 0, - and =.
inline constexpr std::uint8_t alt_1 = 0x78, alt_2 = 0x79, alt_3 = 0x7A, alt_4 = 0x7B, alt_5 = 0x7C,
                              alt_6 = 0x7D, alt_7 = 0x7E, alt_8 = 0x7F, alt_9 = 0x80, alt_0 = 0x81,
                              alt_minus = 0x82, alt_equals = 0x83;

// The function keys, plain and with Shift, Ctrl or Alt.
inline constexpr std::uint8_t f1 = 0x3B, f2 = 0x3C, f3 = 0x3D, f4 = 0x3E, f5 = 0x3F, f6 = 0x40,
                              f7 = 0x41, f8 = 0x42, f9 = 0x43, f10 = 0x44, f11 = 0x85, f12 = 0x86;
inline constexpr std::uint8_t shift_f1 = 0x54, shift_f2 = 0x55, shift_f3 = 0x56, shift_f4 = 0x57,
                              shift_f5 = 0x58, shift_f6 = 0x59, shift_f7 = 0x5A, shift_f8 = 0x5B,
                              shift_f9 = 0x5C, shift_f10 = 0x5D, shift_f11 = 0x87, shift_f12 = 0x88;
inline constexpr std::uint8_t ctrl_f1 = 0x5E, ctrl_f2 = 0x5F, ctrl_f3 = 0x60, ctrl_f4 = 0x61,
                              ctrl_f5 = 0x62, ctrl_f6 = 0x63, ctrl_f7 = 0x64, ctrl_f8 = 0x65,
                              ctrl_f9 = 0x66, ctrl_f10 = 0x67, ctrl_f11 = 0x89, ctrl_f12 = 0x8A;
inline constexpr std::uint8_t alt_f1 = 0x68, alt_f2 = 0x69, alt_f3 = 0x6A, alt_f4 = 0x6B,
                              alt_f5 = 0x6C, alt_f6 = 0x6D, alt_f7 = 0x6E, alt_f8 = 0x6F,
                              alt_f9 = 0x70, alt_f10 = 0x71, alt_f11 = 0x8B, alt_f12 = 0x8C;

// The cursor and editing keys, plain (Shift gives the same) and with Ctrl or Alt.
inline constexpr std::uint8_t home = 0x47, up = 0x48, page_up = 0x49, left = 0x4B, right = 0x4D,
                              end = 0x4F, down = 0x50, page_down = 0x51, insert = 0x52, del = 0x53;
inline constexpr std::uint8_t ctrl_print_screen = 0x72, ctrl_left = 0x73, ctrl_right = 0x74,
                              ctrl_end = 0x75, ctrl_page_down = 0x76, ctrl_home = 0x77,
                              ctrl_page_up = 0x84, ctrl_up = 0x8D, ctrl_down = 0x91,
                              ctrl_insert = 0x92, ctrl_del = 0x93, ctrl_tab = 0x94;
inline constexpr std::uint8_t alt_home = 0x97, alt_up = 0x98, alt_page_up = 0x99, alt_left = 0x9B,
                              alt_right = 0x9D, alt_end = 0x9F, alt_down = 0xA0,
                              alt_page_down = 0xA1, alt_insert = 0xA2, alt_del = 0xA3,
                              alt_tab = 0xA5;
} // namespace scan

} // namespace talmeron

#include "console/pc_keyboard.hpp"

#include <array>
#include <utility>

#include "core/ascii_case.hpp"
#include "core/table_look_up.hpp"

namespace talmeron {

namespace {

constexpr bool has(std::uint8_t modifiers, std::uint8_t which) {
    return (modifiers & which) != 0;
}

// A named key's scan codes: plain, with Shift, with Ctrl, with Alt.
struct ScanSet {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::size_t named_count = static_cast<std::size_t>(NamedKey::f12) + 1;

// In the order of NamedKey.
constexpr std::array<ScanSet, named_count> scan_sets{{
    {scan::up, scan::up, scan::ctrl_up, scan::alt_up},
    {scan::down, scan::down, scan::ctrl_down, scan::alt_down},
    {scan::right, scan::right, scan::ctrl_right, scan::alt_right},
    {scan::left, scan::left, scan::ctrl_left, scan::alt_left},
    {scan::home, scan::home, scan::ctrl_home, scan::alt_home},
    {scan::end, scan::end, scan::ctrl_end, scan::alt_end},
    {scan::page_up, scan::page_up, scan::ctrl_page_up, scan::alt_page_up},
    {scan::page_down, scan::page_down, scan::ctrl_page_down, scan::alt_page_down},
    {scan::insert, scan::insert, scan::ctrl_insert, scan::alt_insert},
    {scan::del, scan::del, scan::ctrl_del, scan::alt_del},
    {scan::f1, scan::shift_f1, scan::ctrl_f1, scan::alt_f1},
    {scan::f2, scan::shift_f2, scan::ctrl_f2, scan::alt_f2},
    {scan::f3, scan::shift_f3, scan::ctrl_f3, scan::alt_f3},
    {scan::f4, scan::shift_f4, scan::ctrl_f4, scan::alt_f4},
    {scan::f5, scan::shift_f5, scan::ctrl_f5, scan::alt_f5},
    {scan::f6, scan::shift_f6, scan::ctrl_f6, scan::alt_f6},
    {scan::f7, scan::shift_f7, scan::ctrl_f7, scan::alt_f7},
    {scan::f8, scan::shift_f8, scan::ctrl_f8, scan::alt_f8},
    {scan::f9, scan::shift_f9, scan::ctrl_f9, scan::alt_f9},
    {scan::f10, scan::shift_f10, scan::ctrl_f10, scan::alt_f10},
    {scan::f11, scan::shift_f11, scan::ctrl_f11, scan::alt_f11},
    {scan::f12, scan::shift_f12, scan::ctrl_f12, scan::alt_f12},
}};

// An editing key's forms by modifier set; none where the PC gives no key.
struct EditingForms {
    std::optional<Key> plain, shift, ctrl, alt, ctrl_alt;
};

// In the order of EditingKey; the columns are plain, Shift, Ctrl, Alt, and Ctrl with Alt.
constexpr std::array<EditingForms, 4> editing_forms{{
    // Ctrl+Enter is the line feed; Alt+Enter gives no key.
    {character_key(code::enter), character_key(code::enter), character_key(code::ctrl_j),
     std::nullopt, std::nullopt},
    {character_key(code::escape), character_key(code::escape), character_key(code::escape),
     extended_key(scan::alt_escape), extended_key(scan::alt_escape)},
    {character_key(code::tab), extended_key(scan::shift_tab), extended_key(scan::ctrl_tab),
     extended_key(scan::alt_tab), extended_key(scan::ctrl_tab)},
    {character_key(code::backspace), character_key(code::backspace),
     character_key(code::ctrl_backspace), extended_key(scan::alt_backspace),
     extended_key(scan::alt_backspace)},
}};

// Alt with a letter gives the scan code of the letter's key.
constexpr std::array<std::uint8_t, 26> alt_letter_scans{
    scan::alt_a, scan::alt_b, scan::alt_c, scan::alt_d, scan::alt_e, scan::alt_f, scan::alt_g,
    scan::alt_h, scan::alt_i, scan::alt_j, scan::alt_k, scan::alt_l, scan::alt_m, scan::alt_n,
    scan::alt_o, scan::alt_p, scan::alt_q, scan::alt_r, scan::alt_s, scan::alt_t, scan::alt_u,
    scan::alt_v, scan::alt_w, scan::alt_x, scan::alt_y, scan::alt_z};

// Alt with the digit row has scan codes apart from the keys' own.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 12> alt_digit_row_scans{{
    {'1', scan::alt_1},
    {'2', scan::alt_2},
    {'3', scan::alt_3},
    {'4', scan::alt_4},
    {'5', scan::alt_5},
    {'6', scan::alt_6},
    {'7', scan::alt_7},
    {'8', scan::alt_8},
    {'9', scan::alt_9},
    {'0', scan::alt_0},
    {'-', scan::alt_minus},
    {'=', scan::alt_equals},
}};

// Ctrl with a key outside '@' to '_', where the PC gives a key for it.
constexpr std::array<std::pair<char32_t, Key>, 4> ctrl_others{{
    {'2', extended_key(scan::ctrl_2)},
    {' ', character_key(' ')}, // Ctrl+Space types a blank where it can be told from Ctrl+2
    {'6', character_key(code::ctrl_caret)},
    {'-', character_key(code::ctrl_underscore)},
}};

} // namespace

Key named_key(NamedKey named, std::uint8_t modifiers) {
    const ScanSet& set = scan_sets[static_cast<std::size_t>(named)];
    return extended_key(has(modifiers, modifier::ctrl)    ? set.ctrl
                        : has(modifiers, modifier::alt)   ? set.alt
                        : has(modifiers, modifier::shift) ? set.shift
                                                          : set.plain);
}

std::optional<Key> editing_key(EditingKey editing, std::uint8_t modifiers) {
    const EditingForms& forms = editing_forms[static_cast<std::size_t>(editing)];
    const bool ctrl = has(modifiers, modifier::ctrl);
    const bool alt = has(modifiers, modifier::alt);
    return ctrl && alt                       ? forms.ctrl_alt
           : ctrl                            ? forms.ctrl
           : alt                             ? forms.alt
           : has(modifiers, modifier::shift) ? forms.shift
                                             : forms.plain;
}

std::optional<std::uint8_t> alt_scan_code(char32_t c) {
    c = to_upper(c);
    if (c >= 'A' && c <= 'Z') {
        return alt_letter_scans[c - 'A'];
    }
    return look_up(alt_digit_row_scans, c);
}

std::optional<Key> ctrl_key(char32_t c) {
    c = to_upper(c);
    if (c == '@') { // Ctrl+@ is Ctrl+2: NUL, never the empty keystroke that Ctrl+Break leaves
        return extended_key(scan::ctrl_2);
    }
    if (c > '@' && c <= '_') {
        return character_key(static_cast<std::uint8_t>(c - '@'));
    }
    return look_up(ctrl_others, c);
}

} // namespace talmeron

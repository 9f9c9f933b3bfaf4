#include "terminal/key_map.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "core/cp437.hpp"

namespace talmeron {

namespace {

// The keys without a character that terminals name by a number or a final byte.
enum class Named : std::uint8_t {
    up,
    down,
    right,
    left,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    count
};

// A named key's scan codes: plain, with Shift, with Ctrl, with Alt.
struct ScanSet {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanSet, static_cast<std::size_t>(Named::count)> scan_sets{{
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

template <typename From, typename To, std::size_t size>
constexpr std::optional<To> look_up(const std::array<std::pair<From, To>, size>& table, From from) {
    for (const auto& [key, value] : table) {
        if (key == from) {
            return value;
        }
    }
    return std::nullopt;
}

// A table of small numbers or final bytes laid out by its keys, for a look-up without a search.
template <std::size_t limit, typename From, typename To, std::size_t size>
constexpr std::array<std::optional<To>, limit>
by_key(const std::array<std::pair<From, To>, size>& table) {
    std::array<std::optional<To>, limit> indexed{};
    for (const auto& [key, value] : table) {
        indexed[static_cast<std::size_t>(key)] = value;
    }
    return indexed;
}

template <typename To, std::size_t limit, typename From>
constexpr std::optional<To> look_up(const std::array<std::optional<To>, limit>& indexed,
                                    From from) {
    const auto at = static_cast<std::size_t>(from);
    return at < limit ? indexed[at] : std::nullopt;
}

// CSI number ~: VT220's editing and function keys, with the Linux console's and rxvt's Home and
// End (1 and 4, 7 and 8).
constexpr auto tilde_numbers = by_key<25>(std::array<std::pair<unsigned, Named>, 20>{{
    {1, Named::home},    {2, Named::insert},    {3, Named::del},  {4, Named::end},
    {5, Named::page_up}, {6, Named::page_down}, {7, Named::home}, {8, Named::end},
    {11, Named::f1},     {12, Named::f2},       {13, Named::f3},  {14, Named::f4},
    {15, Named::f5},     {17, Named::f6},       {18, Named::f7},  {19, Named::f8},
    {20, Named::f9},     {21, Named::f10},      {23, Named::f11}, {24, Named::f12},
}});

// Final bytes are ASCII.
constexpr std::size_t final_limit = 0x80;

// CSI or SS3 with a letter: the cursor keys, Home and End, F1 to F4.
constexpr auto letter_finals = by_key<final_limit>(std::array<std::pair<char, Named>, 10>{{
    {'A', Named::up},
    {'B', Named::down},
    {'C', Named::right},
    {'D', Named::left},
    {'H', Named::home},
    {'F', Named::end},
    {'P', Named::f1},
    {'Q', Named::f2},
    {'R', Named::f3},
    {'S', Named::f4},
}});

// rxvt's arrows with a modifier: Shift in a CSI, Ctrl in an SS3.
constexpr auto rxvt_arrow_finals = by_key<final_limit>(std::array<std::pair<char, Named>, 4>{{
    {'a', Named::up},
    {'b', Named::down},
    {'c', Named::right},
    {'d', Named::left},
}});

// The Linux console's F1 to F5: Esc [ [ and a letter.
constexpr auto linux_function_finals = by_key<final_limit>(std::array<std::pair<char, Named>, 5>{{
    {'A', Named::f1},
    {'B', Named::f2},
    {'C', Named::f3},
    {'D', Named::f4},
    {'E', Named::f5},
}});

// SS3 with the application keypad's finals, and what those keys type.
constexpr std::string_view keypad_finals = "pqrstuvwxynkmjo";
constexpr std::string_view keypad_typed = "0123456789.+-*/";
constexpr char keypad_enter_final = 'M';

// xterm's modifyOtherKeys: CSI 27 ; modifiers ; character code ~.
constexpr unsigned modify_other_keys_number = 27;

// The kitty keyboard protocol's numbers of keys that have no character.
namespace kitty {
constexpr unsigned caps_lock = 57358, scroll_lock = 57359, num_lock = 57360, print_screen = 57361,
                   pause = 57362, keypad_0 = 57399, keypad_9 = 57408, keypad_decimal = 57409,
                   keypad_add = 57413, keypad_enter = 57414, keypad_left = 57417,
                   keypad_delete = 57426, left_shift = 57441, left_ctrl = 57442, left_alt = 57443,
                   right_shift = 57447, right_ctrl = 57448, right_alt = 57449;
// Every key of its own numbers (the Unicode private use area) without a PC counterpart: F13 and
// beyond, the media keys, Super, Hyper, Meta, Menu and the keypad's others.
constexpr unsigned first_own = 0xE000, last_own = 0xF8FF;
} // namespace kitty

constexpr std::array<std::pair<unsigned, SpecialKey>, 11> kitty_watched_keys{{
    {kitty::caps_lock, SpecialKey::caps_lock},
    {kitty::scroll_lock, SpecialKey::scroll_lock},
    {kitty::num_lock, SpecialKey::num_lock},
    {kitty::print_screen, SpecialKey::print_screen},
    {kitty::pause, SpecialKey::pause},
    {kitty::left_shift, SpecialKey::shift},
    {kitty::right_shift, SpecialKey::shift},
    {kitty::left_ctrl, SpecialKey::ctrl},
    {kitty::right_ctrl, SpecialKey::ctrl},
    {kitty::left_alt, SpecialKey::alt},
    {kitty::right_alt, SpecialKey::alt},
}};

// The keypad's signs, from keypad_decimal on, and its cursor keys, from keypad_left on.
constexpr std::string_view kitty_keypad_signs = "./*-+";
constexpr std::array<Named, 10> kitty_keypad_moves{
    Named::left,      Named::right, Named::up,  Named::down,   Named::page_up,
    Named::page_down, Named::home,  Named::end, Named::insert, Named::del};

// Enter, Esc, Tab and Backspace reported by their character code with modifiers (kitty's CSI u,
// xterm's modifyOtherKeys): the PC key of each modifier set; none where the PC gives no key.
struct EditingForms {
    char32_t number;
    std::optional<Key> plain, shift, ctrl, alt, ctrl_alt;
};

constexpr EditingForms enter_forms{code::enter,
                                   character_key(code::enter),
                                   character_key(code::enter),
                                   character_key(code::ctrl_j), // Ctrl+Enter is the line feed
                                   std::nullopt,
                                   std::nullopt};
constexpr EditingForms escape_forms{code::escape,
                                    character_key(code::escape),
                                    character_key(code::escape),
                                    character_key(code::escape),
                                    extended_key(scan::alt_escape),
                                    extended_key(scan::alt_escape)};
constexpr EditingForms tab_forms{code::tab,
                                 character_key(code::tab),
                                 extended_key(scan::shift_tab),
                                 extended_key(scan::ctrl_tab),
                                 extended_key(scan::alt_tab),
                                 extended_key(scan::ctrl_tab)};
constexpr EditingForms backspace_forms{code::ctrl_backspace,
                                       character_key(code::backspace),
                                       character_key(code::backspace),
                                       character_key(code::ctrl_backspace),
                                       extended_key(scan::alt_backspace),
                                       extended_key(scan::alt_backspace)};
constexpr std::array<EditingForms, 4> editing_keys{enter_forms, escape_forms, tab_forms,
                                                   backspace_forms};

// Alt with a letter gives the scan code of the letter's key.
constexpr std::array<std::uint8_t, 26> alt_letter_scans{
    scan::alt_a, scan::alt_b, scan::alt_c, scan::alt_d, scan::alt_e, scan::alt_f, scan::alt_g,
    scan::alt_h, scan::alt_i, scan::alt_j, scan::alt_k, scan::alt_l, scan::alt_m, scan::alt_n,
    scan::alt_o, scan::alt_p, scan::alt_q, scan::alt_r, scan::alt_s, scan::alt_t, scan::alt_u,
    scan::alt_v, scan::alt_w, scan::alt_x, scan::alt_y, scan::alt_z};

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

// The US layout's shifted characters, for terminals that report a key with Shift but not the
// character it types.
constexpr std::string_view unshifted_row = "1234567890-=[]\\;',./`";
constexpr std::string_view shifted_row = "!@#$%^&*()_+{}|:\"<>?~";

constexpr char32_t to_upper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

char32_t shifted(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return to_upper(c);
    }
    const std::size_t at =
        c < 0x80 ? unshifted_row.find(static_cast<char>(c)) : std::string_view::npos;
    return at == std::string_view::npos ? c : static_cast<char32_t>(shifted_row[at]);
}

KeyEvent named_key(Named named, std::uint8_t modifiers) {
    const ScanSet& set = scan_sets[static_cast<std::size_t>(named)];
    // Ctrl wins over Alt, Alt over Shift.
    const std::uint8_t scan_code = (modifiers & modifier::ctrl)    ? set.ctrl
                                   : (modifiers & modifier::alt)   ? set.alt
                                   : (modifiers & modifier::shift) ? set.shift
                                                                   : set.plain;
    return KeyEvent::for_key(extended_key(scan_code), modifiers);
}

KeyEvent editing_event(const EditingForms& forms, std::uint8_t modifiers) {
    const bool ctrl = (modifiers & modifier::ctrl) != 0;
    const bool alt = (modifiers & modifier::alt) != 0;
    const std::optional<Key>& key = ctrl && alt                     ? forms.ctrl_alt
                                    : ctrl                          ? forms.ctrl
                                    : alt                           ? forms.alt
                                    : (modifiers & modifier::shift) ? forms.shift
                                                                    : forms.plain;
    return key ? KeyEvent::for_key(*key, modifiers) : KeyEvent::without_key(modifiers);
}

std::optional<std::uint8_t> alt_scan(char32_t c) {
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

// A character typed with modifiers, as the PC keyboard would give it.
KeyEvent character_event(char32_t c, std::uint8_t modifiers) {
    if (c == 0) { // no character at all
        return KeyEvent::without_key(modifiers);
    }
    if (modifiers & modifier::alt) {
        const auto scan_code = alt_scan(c);
        return scan_code ? KeyEvent::for_key(extended_key(*scan_code), modifiers)
                         : KeyEvent::without_key(modifiers);
    }
    if (modifiers & modifier::ctrl) {
        const auto key = ctrl_key(c);
        return key ? KeyEvent::for_key(*key, modifiers) : KeyEvent::without_key(modifiers);
    }
    if (c < 0x80) {
        return KeyEvent::for_key(character_key(static_cast<std::uint8_t>(c)), modifiers);
    }
    if (const auto code = cp437_code(c)) {
        return KeyEvent::for_key(character_key(*code), modifiers);
    }
    return KeyEvent::refused_character().with_modifiers(modifiers);
}

// The modifier field of xterm and kitty: 1 + Shift 1 + Alt 2 + Ctrl 4 + Meta 8, lock keys above.
std::uint8_t modifier_bits(unsigned parameter) {
    if (parameter < 2) {
        return 0;
    }
    const unsigned bits = parameter - 1;
    std::uint8_t result = 0;
    if (bits & 1) {
        result |= modifier::shift;
    }
    if (bits & (2 | 8)) { // Alt, or Meta
        result |= modifier::alt;
    }
    if (bits & 4) {
        result |= modifier::ctrl;
    }
    return result;
}

// Caps Lock adds 64 to the modifier field while it is on.
bool caps_lock_on(unsigned parameter) {
    return parameter >= 2 && ((parameter - 1) & 64) != 0;
}

// kitty's event type, after a colon in the modifier field.
KeyAction action_of(unsigned event_type) {
    return event_type == 2   ? KeyAction::repeat
           : event_type == 3 ? KeyAction::release
                             : KeyAction::press;
}

// A key reported by its character code and modifiers (kitty's CSI u, xterm's modifyOtherKeys):
// the keys that carry a control code of their own first, then the character the key types.
KeyEvent coded_key(char32_t number, std::uint8_t modifiers, char32_t text, bool caps_lock) {
    for (const EditingForms& forms : editing_keys) {
        if (forms.number == number) {
            return editing_event(forms, modifiers);
        }
    }
    const bool ctrl = (modifiers & modifier::ctrl) != 0;
    const bool alt = (modifiers & modifier::alt) != 0;
    const bool shift = (modifiers & modifier::shift) != 0;
    // The text the key types, when the terminal reports it, keeps the layout's own characters.
    char32_t c = number;
    if (text != 0 && !ctrl && !alt) {
        c = text;
    } else if (c >= 'a' && c <= 'z') {
        if (shift != caps_lock) { // Shift undoes Caps Lock
            c = to_upper(c);
        }
    } else if (shift) {
        c = shifted(c);
    }
    return character_event(c, modifiers & (modifier::ctrl | modifier::alt))
        .with_modifiers(modifiers);
}

// Keys that the kitty keyboard protocol reports with numbers of their own.
std::optional<KeyEvent> kitty_functional(unsigned number, std::uint8_t modifiers) {
    if (const auto special = look_up(kitty_watched_keys, number)) {
        if (*special == SpecialKey::print_screen && (modifiers & modifier::ctrl)) {
            return KeyEvent::for_key(extended_key(scan::ctrl_print_screen), modifiers,
                                     SpecialKey::print_screen);
        }
        return KeyEvent::without_key(modifiers, *special);
    }
    if (number == kitty::keypad_enter) {
        return character_event(code::enter, modifiers);
    }
    if (number >= kitty::keypad_0 && number <= kitty::keypad_9) {
        return character_event(static_cast<char32_t>('0' + (number - kitty::keypad_0)), modifiers);
    }
    if (number >= kitty::keypad_decimal && number <= kitty::keypad_add) {
        return character_event(
            static_cast<char32_t>(kitty_keypad_signs[number - kitty::keypad_decimal]), modifiers);
    }
    if (number >= kitty::keypad_left && number <= kitty::keypad_delete) {
        return named_key(kitty_keypad_moves[number - kitty::keypad_left], modifiers);
    }
    if (number >= kitty::first_own && number <= kitty::last_own) {
        return KeyEvent::without_key(modifiers);
    }
    return std::nullopt;
}

KeyEvent kitty_key(const CsiParameters& p) {
    const unsigned number = p.value(0);
    const std::uint8_t modifiers = modifier_bits(p.value(1));
    const KeyAction action = action_of(p.value(1, 1));
    KeyEvent event{};
    if (const auto functional = kitty_functional(number, modifiers)) {
        event = *functional;
    } else {
        event = coded_key(number, modifiers, p.value(2), caps_lock_on(p.value(1)));
    }
    if (event.kind == KeyEvent::Kind::refused && action == KeyAction::release) {
        event = KeyEvent::without_key(); // letting go of a key types nothing: no second beep
    }
    return event.with_modifiers(modifiers).with_action(action);
}

KeyEvent control_event(std::uint8_t byte, bool alt) {
    if (alt) {
        if (byte == code::tab) { // the Linux console's Shift+Tab
            return KeyEvent::for_key(extended_key(scan::shift_tab), modifier::shift);
        }
        if (byte == code::ctrl_backspace) { // Alt+Backspace has a scan code of its own
            return KeyEvent::for_key(extended_key(scan::alt_backspace), modifier::alt);
        }
        return KeyEvent::without_key(modifier::alt);
    }
    if (byte == 0) { // NUL: Ctrl+2 and Ctrl+Space
        return KeyEvent::for_key(extended_key(scan::ctrl_2));
    }
    if (byte == code::ctrl_backspace || byte == code::backspace) {
        return KeyEvent::for_key(character_key(code::backspace)); // DEL: today's Backspace key
    }
    return KeyEvent::for_key(character_key(byte));
}

void append_csi(const KeyToken& token, std::vector<KeyEvent>& out) {
    const CsiParameters& p = token.parameters;
    const std::uint8_t modifiers = modifier_bits(p.value(1));
    const KeyAction action = action_of(p.value(1, 1));
    const std::uint8_t alt_prefix = token.alt ? modifier::alt : 0;
    std::optional<Named> named;
    std::uint8_t held = modifiers | alt_prefix;
    switch (token.final_byte) {
    case '~':
        if (p.value(0) == modify_other_keys_number && p.fields == 3) {
            out.push_back(coded_key(p.value(2), modifiers, 0, false).with_action(action));
            return;
        }
        named = look_up(tilde_numbers, p.value(0));
        break;
    case '$': // rxvt: Shift with an editing key
    case '^': // rxvt: Ctrl with an editing key
        named = look_up(tilde_numbers, p.value(0));
        held = token.final_byte == '$' ? modifier::shift : modifier::ctrl;
        break;
    case 'Z': // Shift+Tab, with Ctrl or Alt as well: Ctrl+Tab and Alt+Tab on the PC
        out.push_back(editing_event(tab_forms, modifiers | modifier::shift).with_action(action));
        return;
    case 'u':
        out.push_back(kitty_key(p));
        return;
    default:
        if ((named = look_up(rxvt_arrow_finals, token.final_byte))) {
            held = modifier::shift;
        } else {
            named = look_up(letter_finals, token.final_byte);
        }
        break;
    }
    if (named) { // any other sequence is no key
        out.push_back(named_key(*named, held).with_action(action));
    }
}

void append_ss3(const KeyToken& token, std::vector<KeyEvent>& out) {
    if (const auto named = look_up(letter_finals, token.final_byte)) {
        out.push_back(named_key(*named, token.alt ? modifier::alt : 0));
    } else if (const std::size_t at = keypad_finals.find(token.final_byte);
               at != std::string_view::npos) {
        out.push_back(character_event(static_cast<char32_t>(keypad_typed[at]), 0));
    } else if (token.final_byte == keypad_enter_final) {
        out.push_back(character_event(code::enter, 0));
    } else if (const auto arrow = look_up(rxvt_arrow_finals, token.final_byte)) {
        out.push_back(named_key(*arrow, modifier::ctrl));
    }
}

// The answers to the program's own queries: the keyboard flags (CSI ? flags u) and the primary
// device attributes (CSI ? ... c); any other is dropped.
void append_reply(const KeyToken& token, std::vector<KeyEvent>& out) {
    if (token.prefix != '?') {
        return;
    }
    if (token.final_byte == 'u') {
        out.push_back(KeyEvent::terminal_reply(TerminalReply::keyboard_flags));
    } else if (token.final_byte == 'c') {
        out.push_back(KeyEvent::terminal_reply(TerminalReply::device_attributes));
    }
}

} // namespace

void append_key(const KeyToken& token, std::vector<KeyEvent>& out) {
    switch (token.kind) {
    case TokenKind::text:
        for (char c : token.text) { // printable ASCII: each is its own key
            out.push_back(KeyEvent::for_key(character_key(static_cast<std::uint8_t>(c))));
        }
        return;
    case TokenKind::character:
        out.push_back(character_event(token.character, token.alt ? modifier::alt : 0));
        return;
    case TokenKind::control:
        out.push_back(control_event(static_cast<std::uint8_t>(token.character), token.alt));
        return;
    case TokenKind::csi:
        append_csi(token, out);
        return;
    case TokenKind::ss3:
        append_ss3(token, out);
        return;
    case TokenKind::linux_function:
        if (const auto named = look_up(linux_function_finals, token.final_byte)) {
            out.push_back(named_key(*named, 0));
        }
        return;
    case TokenKind::reply:
        append_reply(token, out);
        return;
    case TokenKind::invalid:
        out.push_back(KeyEvent::refused_character());
        return;
    case TokenKind::paste_start:
    case TokenKind::paste_end:
        return;
    }
}

} // namespace talmeron

#include "terminal/key_map.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

#include "console/pc_keyboard.hpp"
#include "console/typed_character.hpp"
#include "core/ascii_case.hpp"
#include "core/table_look_up.hpp"

namespace talmeron {

namespace {

// A number or a final byte as a place in a table; a byte above 127 stays above it.
template <typename From>
constexpr std::size_t index_of(From from) {
    if constexpr (std::is_same_v<From, char>) {
        return static_cast<unsigned char>(from);
    } else {
        return static_cast<std::size_t>(from);
    }
}

// A table of small numbers or final bytes laid out by its keys, for a look-up without a search.
template <std::size_t limit, typename From, typename To, std::size_t size>
constexpr std::array<std::optional<To>, limit>
by_key(const std::array<std::pair<From, To>, size>& table) {
    std::array<std::optional<To>, limit> indexed{};
    for (const auto& [key, value] : table) {
        indexed[index_of(key)] = value;
    }
    return indexed;
}

template <typename To, std::size_t limit, typename From>
constexpr std::optional<To> look_up(const std::array<std::optional<To>, limit>& indexed,
                                    From from) {
    const std::size_t at = index_of(from);
    return at < limit ? indexed[at] : std::nullopt;
}

// CSI number ~: VT220's editing and function keys, with the Linux console's and rxvt's Home and
// End (1 and 4, 7 and 8).
constexpr auto tilde_numbers = by_key<25>(std::array<std::pair<unsigned, NamedKey>, 20>{{
    {1, NamedKey::home},    {2, NamedKey::insert},    {3, NamedKey::del},  {4, NamedKey::end},
    {5, NamedKey::page_up}, {6, NamedKey::page_down}, {7, NamedKey::home}, {8, NamedKey::end},
    {11, NamedKey::f1},     {12, NamedKey::f2},       {13, NamedKey::f3},  {14, NamedKey::f4},
    {15, NamedKey::f5},     {17, NamedKey::f6},       {18, NamedKey::f7},  {19, NamedKey::f8},
    {20, NamedKey::f9},     {21, NamedKey::f10},      {23, NamedKey::f11}, {24, NamedKey::f12},
}});

// Final bytes are ASCII.
constexpr std::size_t final_limit = 0x80;

// CSI or SS3 with a letter: the cursor keys, Home and End, F1 to F4.
constexpr auto letter_finals = by_key<final_limit>(std::array<std::pair<char, NamedKey>, 10>{{
    {'A', NamedKey::up},
    {'B', NamedKey::down},
    {'C', NamedKey::right},
    {'D', NamedKey::left},
    {'H', NamedKey::home},
    {'F', NamedKey::end},
    {'P', NamedKey::f1},
    {'Q', NamedKey::f2},
    {'R', NamedKey::f3},
    {'S', NamedKey::f4},
}});

// rxvt's arrows with a modifier: Shift in a CSI, Ctrl in an SS3.
constexpr auto rxvt_arrow_finals = by_key<final_limit>(std::array<std::pair<char, NamedKey>, 4>{{
    {'a', NamedKey::up},
    {'b', NamedKey::down},
    {'c', NamedKey::right},
    {'d', NamedKey::left},
}});

// The Linux console's F1 to F5: Esc [ [ and a letter.
constexpr auto linux_function_finals =
    by_key<final_limit>(std::array<std::pair<char, NamedKey>, 5>{{
        {'A', NamedKey::f1},
        {'B', NamedKey::f2},
        {'C', NamedKey::f3},
        {'D', NamedKey::f4},
        {'E', NamedKey::f5},
    }});

// SS3 with the application keypad's finals, and what those keys type.
constexpr std::string_view keypad_finals = "pqrstuvwxynkmjo";
constexpr std::string_view keypad_typed = "0123456789.+-*/";
constexpr char keypad_enter_final = 'M';

// A cursor position report: CSI row ; column R.
constexpr char cursor_report_final = 'R';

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
constexpr std::array<NamedKey, 10> kitty_keypad_moves{
    NamedKey::left,      NamedKey::right, NamedKey::up,  NamedKey::down,   NamedKey::page_up,
    NamedKey::page_down, NamedKey::home,  NamedKey::end, NamedKey::insert, NamedKey::del};

// Enter, Esc, Tab and Backspace as the keyboard protocol and modifyOtherKeys number them: by
// their character code, DEL for Backspace.
constexpr std::array<std::pair<char32_t, EditingKey>, 4> editing_numbers{{
    {code::enter, EditingKey::enter},
    {code::escape, EditingKey::escape},
    {code::tab, EditingKey::tab},
    {code::ctrl_backspace, EditingKey::backspace},
}};

// The US layout's shifted characters, for terminals that report a key with Shift but not the
// character it types.
constexpr std::string_view unshifted_row = "1234567890-=[]\\;',./`";
constexpr std::string_view shifted_row = "!@#$%^&*()_+{}|:\"<>?~";

char32_t shifted(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return to_upper(c);
    }
    const std::size_t at =
        c < 0x80 ? unshifted_row.find(static_cast<char>(c)) : std::string_view::npos;
    return at == std::string_view::npos ? c : static_cast<char32_t>(shifted_row[at]);
}

KeyEvent named_event(NamedKey named, std::uint8_t modifiers) {
    return KeyEvent::for_key(named_key(named, modifiers), modifiers);
}

KeyEvent editing_event(EditingKey editing, std::uint8_t modifiers) {
    const std::optional<Key> key = editing_key(editing, modifiers);
    return key ? KeyEvent::for_key(*key, modifiers) : KeyEvent::without_key(modifiers);
}

// A character typed with modifiers, as the PC keyboard would give it.
KeyEvent character_event(char32_t c, std::uint8_t modifiers) {
    if (c == 0) { // no character at all
        return KeyEvent::without_key(modifiers);
    }
    if (modifiers & modifier::alt) {
        const auto scan_code = alt_scan_code(c);
        return scan_code ? KeyEvent::for_key(extended_key(*scan_code), modifiers)
                         : KeyEvent::without_key(modifiers);
    }
    if (modifiers & modifier::ctrl) {
        const auto key = ctrl_key(c);
        return key ? KeyEvent::for_key(*key, modifiers) : KeyEvent::without_key(modifiers);
    }
    return typed_character(c).with_modifiers(modifiers);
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
    if (const auto editing = look_up(editing_numbers, number)) {
        return editing_event(*editing, modifiers);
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
    } else if (shift && !(alt && alt_scan_code(c))) {
        // With Alt the PC gives the key's own code, whatever Shift does to its character.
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
        return named_event(kitty_keypad_moves[number - kitty::keypad_left], modifiers);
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
    std::optional<NamedKey> named;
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
        out.push_back(
            editing_event(EditingKey::tab, modifiers | modifier::shift).with_action(action));
        return;
    case 'u':
        out.push_back(kitty_key(p));
        return;
    case cursor_report_final:
        // F3 with modifiers is CSI 1 ; modifiers R; on any other row it is the terminal's report
        // of where the cursor stands, asked for by some other program: no key.
        if (p.value(0) > 1) {
            return;
        }
        named = look_up(letter_finals, token.final_byte);
        break;
    default:
        if ((named = look_up(rxvt_arrow_finals, token.final_byte))) {
            held = modifier::shift;
        } else {
            named = look_up(letter_finals, token.final_byte);
        }
        break;
    }
    if (named) { // any other sequence is no key
        out.push_back(named_event(*named, held).with_action(action));
    }
}

void append_ss3(const KeyToken& token, std::vector<KeyEvent>& out) {
    if (const auto named = look_up(letter_finals, token.final_byte)) {
        out.push_back(named_event(*named, token.alt ? modifier::alt : 0));
    } else if (const std::size_t at = keypad_finals.find(token.final_byte);
               at != std::string_view::npos) {
        out.push_back(character_event(static_cast<char32_t>(keypad_typed[at]), 0));
    } else if (token.final_byte == keypad_enter_final) {
        out.push_back(character_event(code::enter, 0));
    } else if (const auto arrow = look_up(rxvt_arrow_finals, token.final_byte)) {
        out.push_back(named_event(*arrow, modifier::ctrl));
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
            out.push_back(named_event(*named, 0));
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

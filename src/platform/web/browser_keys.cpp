#include "platform/web/browser_keys.hpp"

#include <array>
#include <optional>
#include <utility>

#include "core/cp437.hpp"

namespace talmeron {

namespace {

// The scan codes of a key without a character, by modifier: plain, Shift, Ctrl, Alt.
struct ScanSet {
    std::uint8_t plain, shift, ctrl, alt;
};

struct NamedKey {
    std::string_view name; // as both `code` and `key` name it
    ScanSet scans;
};

constexpr std::array<NamedKey, 22> named_keys{{
    {"ArrowUp", {0x48, 0x48, 0x8D, 0x98}},    {"ArrowDown", {0x50, 0x50, 0x91, 0xA0}},
    {"ArrowRight", {0x4D, 0x4D, 0x74, 0x9D}}, {"ArrowLeft", {0x4B, 0x4B, 0x73, 0x9B}},
    {"Home", {0x47, 0x47, 0x77, 0x97}},       {"End", {0x4F, 0x4F, 0x75, 0x9F}},
    {"PageUp", {0x49, 0x49, 0x84, 0x99}},     {"PageDown", {0x51, 0x51, 0x76, 0xA1}},
    {"Insert", {0x52, 0x52, 0x92, 0xA2}},     {"Delete", {0x53, 0x53, 0x93, 0xA3}},
    {"F1", {0x3B, 0x54, 0x5E, 0x68}},         {"F2", {0x3C, 0x55, 0x5F, 0x69}},
    {"F3", {0x3D, 0x56, 0x60, 0x6A}},         {"F4", {0x3E, 0x57, 0x61, 0x6B}},
    {"F5", {0x3F, 0x58, 0x62, 0x6C}},         {"F6", {0x40, 0x59, 0x63, 0x6D}},
    {"F7", {0x41, 0x5A, 0x64, 0x6E}},         {"F8", {0x42, 0x5B, 0x65, 0x6F}},
    {"F9", {0x43, 0x5C, 0x66, 0x70}},         {"F10", {0x44, 0x5D, 0x67, 0x71}},
    {"F11", {0x85, 0x87, 0x89, 0x8B}},        {"F12", {0x86, 0x88, 0x8A, 0x8C}},
}};

std::optional<ScanSet> named_scans(std::string_view name) {
    for (const NamedKey& named : named_keys) {
        if (named.name == name) {
            return named.scans;
        }
    }
    return std::nullopt;
}

bool has(std::uint8_t modifiers, std::uint8_t which) {
    return (modifiers & which) != 0;
}

KeyEvent extended(std::uint8_t scan) {
    return KeyEvent::for_key(extended_key(scan));
}

KeyEvent character(std::uint8_t code) {
    return KeyEvent::for_key(character_key(code));
}

KeyEvent no_key(SpecialKey special = SpecialKey::none) {
    return KeyEvent::without_key(0, special);
}

KeyEvent named_event(const ScanSet& scans, std::uint8_t modifiers) {
    if (has(modifiers, modifier::ctrl)) {
        return extended(scans.ctrl);
    }
    if (has(modifiers, modifier::alt)) {
        return extended(scans.alt);
    }
    return extended(has(modifiers, modifier::shift) ? scans.shift : scans.plain);
}

// The keys the keyboard watcher knows, and the modifiers themselves, by their place.
std::optional<KeyEvent> watched_key(std::string_view code, std::string_view key,
                                    std::uint8_t modifiers) {
    // Some systems report Ctrl+Pause as the key "Cancel", Break's own name, with Ctrl or without.
    if (key == "Cancel") {
        return no_key(SpecialKey::pause);
    }
    static constexpr std::pair<std::string_view, SpecialKey> specials[] = {
        {"Pause", SpecialKey::pause},      {"ScrollLock", SpecialKey::scroll_lock},
        {"NumLock", SpecialKey::num_lock}, {"CapsLock", SpecialKey::caps_lock},
        {"ShiftLeft", SpecialKey::shift},  {"ShiftRight", SpecialKey::shift},
        {"ControlLeft", SpecialKey::ctrl}, {"ControlRight", SpecialKey::ctrl},
        {"AltLeft", SpecialKey::alt},      {"AltRight", SpecialKey::alt},
    };
    for (const auto& [name, special] : specials) {
        if (code == name) {
            return no_key(special);
        }
    }
    if (code == "PrintScreen") {
        if (has(modifiers, modifier::ctrl)) {
            return KeyEvent::for_key(extended_key(scan::ctrl_print_screen), 0,
                                     SpecialKey::print_screen);
        }
        return no_key(SpecialKey::print_screen);
    }
    return std::nullopt;
}

// The keys that carry a control code of their own.
std::optional<KeyEvent> control_key(std::string_view code, std::uint8_t modifiers) {
    const bool ctrl = has(modifiers, modifier::ctrl);
    const bool alt = has(modifiers, modifier::alt);
    if (code == "Enter" || code == "NumpadEnter") {
        if (alt) {
            return no_key();
        }
        return character(ctrl ? code::ctrl_j : code::enter); // Ctrl+Enter is the line feed
    }
    if (code == "Escape") {
        return alt ? extended(0x01) : character(code::escape);
    }
    if (code == "Tab") {
        if (ctrl || alt) {
            return extended(ctrl ? 0x94 : 0xA5);
        }
        return has(modifiers, modifier::shift) ? extended(scan::shift_tab) : character(code::tab);
    }
    if (code == "Backspace") {
        if (alt) {
            return extended(0x0E);
        }
        return character(ctrl ? code::ctrl_backspace : code::backspace);
    }
    return std::nullopt;
}

// The one character of a `key` such as "a", "é" or "€"; none for a named key such as "Shift".
std::optional<char32_t> single_character(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const auto lead = static_cast<std::uint8_t>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (text.size() != length || (lead >= 0x80 && lead < 0xC0)) {
        return std::nullopt;
    }
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        c = (c << 6) | (static_cast<std::uint8_t>(text[i]) & 0x3F);
    }
    return c;
}

// The PC scan code of the key at `code`, for Alt with a letter, a digit, - or =.
std::optional<std::uint8_t> alt_scan(std::string_view code) {
    static constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static constexpr std::uint8_t firsts[] = {0x10, 0x1E, 0x2C};
    if (code.size() == 4 && code.starts_with("Key")) {
        for (int r = 0; r < 3; ++r) {
            const std::size_t at = rows[r].find(code[3]);
            if (at != std::string_view::npos) {
                return static_cast<std::uint8_t>(firsts[r] + at);
            }
        }
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return static_cast<std::uint8_t>(code[5] == '0' ? 0x81 : 0x78 + (code[5] - '1'));
    }
    if (code == "Minus") {
        return 0x82;
    }
    if (code == "Equal") {
        return scan::alt_equals;
    }
    return std::nullopt;
}

// Ctrl with a character, as the PC keyboard gives it; a letter by the layout's own letter, or by
// the key's place where the layout's letter is not a Latin one.
KeyEvent ctrl_character(char32_t c, std::string_view code) {
    if (c >= 'a' && c <= 'z') {
        c = c - 'a' + 'A';
    }
    if ((c < '@' || c > '_') && code.size() == 4 && code.starts_with("Key") && c >= 0x80) {
        c = static_cast<char32_t>(code[3]);
    }
    if (c == '@' || c == '2') {
        return extended(scan::ctrl_2);
    }
    if (c > '@' && c <= '_') {
        return character(static_cast<std::uint8_t>(c - '@'));
    }
    if (c == ' ') {
        return character(' ');
    }
    if (c == '6') {
        return character(code::ctrl_caret);
    }
    if (c == '-') {
        return character(code::ctrl_underscore);
    }
    return no_key();
}

KeyEvent typed_character(char32_t c) {
    if (c < 0x80) {
        return character(static_cast<std::uint8_t>(c));
    }
    if (const auto code = cp437_code(c)) {
        return character(*code);
    }
    return KeyEvent::refused_character();
}

KeyEvent key_event(const BrowserKey& key) {
    if (auto watched = watched_key(key.code, key.key, key.modifiers)) {
        return *watched;
    }
    if (auto control = control_key(key.code, key.modifiers)) {
        return *control;
    }
    // The keypad's digits move the cursor while Num Lock is off: `key` tells which it is.
    const std::string_view name = key.code.starts_with("Numpad") ? key.key : key.code;
    if (const auto scans = named_scans(name)) {
        return named_event(*scans, key.modifiers);
    }
    const std::optional<char32_t> c = single_character(key.key);
    if (!c || *c < 0x20 || *c == 0x7F) {
        return no_key(); // "Dead", "Unidentified", "Meta", "ContextMenu", F13 and the like
    }
    if (has(key.modifiers, modifier::alt)) {
        const auto scan = alt_scan(key.code);
        return scan ? extended(*scan) : no_key();
    }
    if (has(key.modifiers, modifier::ctrl)) {
        return ctrl_character(*c, key.code);
    }
    return typed_character(*c);
}

} // namespace

KeyEvent browser_key_event(const BrowserKey& key) {
    KeyEvent event = key_event(key);
    event.modifiers = key.modifiers;
    if (key.key == "Cancel") {
        event.modifiers |= modifier::ctrl; // Break is Ctrl with the Pause key
    }
    event.action = key.action;
    return event;
}

bool release_or_repeat_of_a_request_key(const KeyEvent& event) {
    if (event.action == KeyAction::press) {
        return false;
    }
    const bool ctrl = (event.modifiers & modifier::ctrl) != 0;
    switch (event.special) {
    case SpecialKey::pause:
    case SpecialKey::print_screen:
        return true;
    case SpecialKey::scroll_lock:
    case SpecialKey::num_lock:
        return ctrl;
    default:
        return false;
    }
}

std::vector<KeyEvent> pasted_keys(std::string_view text) {
    std::vector<KeyEvent> keys;
    bool after_cr = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (at + length > text.size()) {
            length = text.size() - at;
        }
        const std::optional<char32_t> c = single_character(text.substr(at, length));
        at += length;
        const bool cr = c == U'\r';
        if (cr || (c == U'\n' && !after_cr)) {
            keys.push_back(character(code::enter));
        } else if (c == U'\t') {
            keys.push_back(character(code::tab));
        } else if (c && *c >= 0x20 && *c != 0x7F) {
            keys.push_back(typed_character(*c));
        }
        after_cr = cr;
    }
    return keys;
}

} // namespace talmeron

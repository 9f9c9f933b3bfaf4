#include "platform/web/browser_keys.hpp"

#include <array>
#include <optional>
#include <utility>

#include "console/paste_rule.hpp"
#include "console/pc_keyboard.hpp"
#include "console/typed_character.hpp"
#include "core/table_look_up.hpp"
#include "core/utf8.hpp"

namespace talmeron {

namespace {

// The keys without a character, as both `code` and `key` name them.
constexpr std::array<std::pair<std::string_view, NamedKey>, 22> named_keys{{
    {"ArrowUp", NamedKey::up},
    {"ArrowDown", NamedKey::down},
    {"ArrowRight", NamedKey::right},
    {"ArrowLeft", NamedKey::left},
    {"Home", NamedKey::home},
    {"End", NamedKey::end},
    {"PageUp", NamedKey::page_up},
    {"PageDown", NamedKey::page_down},
    {"Insert", NamedKey::insert},
    {"Delete", NamedKey::del},
    {"F1", NamedKey::f1},
    {"F2", NamedKey::f2},
    {"F3", NamedKey::f3},
    {"F4", NamedKey::f4},
    {"F5", NamedKey::f5},
    {"F6", NamedKey::f6},
    {"F7", NamedKey::f7},
    {"F8", NamedKey::f8},
    {"F9", NamedKey::f9},
    {"F10", NamedKey::f10},
    {"F11", NamedKey::f11},
    {"F12", NamedKey::f12},
}};

// The keys that carry a control code of their own, by their place.
constexpr std::array<std::pair<std::string_view, EditingKey>, 5> editing_keys{{
    {"Enter", EditingKey::enter},
    {"NumpadEnter", EditingKey::enter},
    {"Escape", EditingKey::escape},
    {"Tab", EditingKey::tab},
    {"Backspace", EditingKey::backspace},
}};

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

// The one character of a `key` such as "a", "é" or "€", or none where the whole text is no
// character; nothing at all for a named key such as "Shift".
std::optional<Utf8Character> single_character(std::string_view text) {
    const Utf8Character read = first_utf8_character(text);
    if (read.length == 0 || read.length != text.size()) {
        return std::nullopt;
    }
    return read;
}

// The key at `code` as the PC keyboard labels it, for Alt: a letter, a digit, - or =.
std::optional<char32_t> alt_label(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<char32_t>(code[3]);
    }
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
        return static_cast<char32_t>(code[5]);
    }
    if (code == "Minus") {
        return U'-';
    }
    if (code == "Equal") {
        return U'=';
    }
    return std::nullopt;
}

// Ctrl with a character, as the PC keyboard gives it; a letter by the layout's own letter, or by
// the key's place where the layout's letter is not a Latin one.
KeyEvent ctrl_character(char32_t c, std::string_view code) {
    if (c >= 0x80 && code.size() == 4 && code.starts_with("Key")) {
        c = static_cast<char32_t>(code[3]);
    }
    const std::optional<Key> key = ctrl_key(c);
    return key ? KeyEvent::for_key(*key) : no_key();
}

KeyEvent key_event(const BrowserKey& key) {
    if (auto watched = watched_key(key.code, key.key, key.modifiers)) {
        return *watched;
    }
    if (const auto editing = look_up(editing_keys, key.code)) {
        const std::optional<Key> pc_key = editing_key(*editing, key.modifiers);
        return pc_key ? KeyEvent::for_key(*pc_key) : no_key();
    }
    // The keypad's digits move the cursor while Num Lock is off: `key` tells which it is.
    const std::string_view name = key.code.starts_with("Numpad") ? key.key : key.code;
    if (const auto named = look_up(named_keys, name)) {
        return KeyEvent::for_key(named_key(*named, key.modifiers));
    }
    const std::optional<Utf8Character> typed = single_character(key.key);
    if (!typed) {
        return no_key(); // "Dead", "Unidentified", "Meta", "ContextMenu", F13 and the like
    }
    if (!typed->character) {
        return KeyEvent::refused_character(); // bytes that are no character
    }
    const char32_t c = *typed->character;
    if (c < 0x20 || c == 0x7F) {
        return no_key();
    }
    if (has(key.modifiers, modifier::alt)) {
        const auto label = alt_label(key.code);
        const auto scan = label ? alt_scan_code(*label) : std::nullopt;
        return scan ? extended(*scan) : no_key();
    }
    if (has(key.modifiers, modifier::ctrl)) {
        return ctrl_character(c, key.code);
    }
    return typed_character(c);
}

} // namespace

KeyEvent browser_key_event(const BrowserKey& key) {
    KeyEvent event = key_event(key);
    if (event.kind == KeyEvent::Kind::refused && key.action == KeyAction::release) {
        event = no_key(); // letting go of a key types nothing: no second beep
    }
    event.modifiers = key.modifiers;
    if (key.key == "Cancel") {
        event.modifiers |= modifier::ctrl; // Break is Ctrl with the Pause key
    }
    event.action = key.action;
    return event;
}

std::vector<KeyEvent> pasted_keys(std::string_view text) {
    std::vector<KeyEvent> keys;
    PasteRule rule;
    while (!text.empty()) {
        const Utf8Character read = first_utf8_character(text);
        text.remove_prefix(read.length);
        if (!read.character) {
            keys.push_back(KeyEvent::refused_character());
            rule.restart();
            continue;
        }
        switch (rule.take(*read.character)) {
        case Pasted::enter:
            keys.push_back(character(code::enter));
            break;
        case Pasted::tab:
            keys.push_back(character(code::tab));
            break;
        case Pasted::character:
            keys.push_back(typed_character(*read.character));
            break;
        case Pasted::dropped:
            break;
        }
    }
    return keys;
}

} // namespace talmeron

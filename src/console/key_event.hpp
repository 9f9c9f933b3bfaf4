// A key as the keyboard reports it: pressed, repeated or released, with its modifiers, before the
// keyboard watcher decides whether it reaches the keyboard buffer.
#pragma once

#include <cstdint>

#include "console/key.hpp"

namespace talmeron {

enum class KeyAction : std::uint8_t { press, repeat, release };

// Keys the keyboard watcher knows beyond their place in the buffer.
enum class SpecialKey : std::uint8_t {
    none,
    pause,
    scroll_lock,
    num_lock,
    caps_lock,
    print_screen,
    shift,
    ctrl,
    alt,
};

// Answers of the terminal to the program's start-up queries: not keys.
enum class TerminalReply : std::uint8_t { none, keyboard_flags, device_attributes };

namespace modifier {
inline constexpr std::uint8_t shift = 1, alt = 2, ctrl = 4;
}

// Eight bytes, so that an event is copied and returned as one machine word.
struct alignas(8) KeyEvent {
    enum class Kind : std::uint8_t {
        key,     // a key for the keyboard buffer
        no_key,  // a key that puts nothing into the buffer: a lone Shift, Alt with Enter
        refused, // a typed character that code page 437 lacks: a beep and nothing else
        reply,   // the terminal's answer to a query
    };

    Kind kind = Kind::no_key;
    Key key;
    KeyAction action = KeyAction::press;
    std::uint8_t modifiers = 0;
    SpecialKey special = SpecialKey::none;
    TerminalReply reply = TerminalReply::none;

    static constexpr KeyEvent for_key(Key key, std::uint8_t modifiers = 0,
                                      SpecialKey special = SpecialKey::none) {
        return {Kind::key, key, KeyAction::press, modifiers, special, TerminalReply::none};
    }
    static constexpr KeyEvent without_key(std::uint8_t modifiers = 0,
                                          SpecialKey special = SpecialKey::none) {
        return {Kind::no_key, Key{}, KeyAction::press, modifiers, special, TerminalReply::none};
    }
    static constexpr KeyEvent refused_character() {
        return {Kind::refused, Key{}, KeyAction::press, 0, SpecialKey::none, TerminalReply::none};
    }
    static constexpr KeyEvent terminal_reply(TerminalReply which) {
        return {Kind::reply, Key{}, KeyAction::press, 0, SpecialKey::none, which};
    }

    constexpr KeyEvent with_action(KeyAction new_action) const {
        KeyEvent event = *this;
        event.action = new_action;
        return event;
    }
    constexpr KeyEvent with_modifiers(std::uint8_t new_modifiers) const {
        KeyEvent event = *this;
        event.modifiers = new_modifiers;
        return event;
    }
    constexpr bool has_key() const { return kind == Kind::key; }

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

} // namespace talmeron

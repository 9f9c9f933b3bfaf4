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

struct KeyEvent {
    Key key;
    KeyAction action = KeyAction::press;
    std::uint8_t modifiers = 0;
    SpecialKey special = SpecialKey::none;
    bool has_key = true;  // false for a press that puts nothing into the buffer (a lone Shift)
    bool refused = false; // a typed character that code page 437 lacks: a beep and nothing else
    TerminalReply reply = TerminalReply::none;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

} // namespace talmeron

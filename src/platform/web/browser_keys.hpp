// Keys as a browser reports them, in the PC keyboard's terms. Typed characters come from the
// event's `key`, so that they follow the user's keyboard layout; the editing keys and the keys the
// keyboard watcher knows come from its `code`, the key's place on the keyboard, with the
// modifiers. Pure: no browser needed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_event.hpp"

namespace talmeron {

struct BrowserKey {
    std::string_view code;      // KeyboardEvent.code: "KeyA", "ArrowLeft", "Pause", "Numpad4", ...
    std::string_view key;       // KeyboardEvent.key: "a", "ArrowLeft", "Cancel", "Dead", ...
    std::uint8_t modifiers = 0; // modifier::shift, alt, ctrl; AltGr counts as neither Ctrl nor Alt
    KeyAction action = KeyAction::press;
};

KeyEvent browser_key_event(const BrowserKey& key);

// Text from the clipboard as typed keys: its characters, each line end (CR, LF or both) as Enter,
// a tab as Tab; other control characters are dropped, characters that code page 437 lacks refused.
std::vector<KeyEvent> pasted_keys(std::string_view utf8_text);

} // namespace talmeron

// The PC keyboard's own rules, whichever front end reports the key: the scan codes of the keys
// without a character under each modifier, the forms of the editing keys, and the keys that Ctrl
// and Alt give with a key of the typing rows.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key.hpp"
#include "console/key_event.hpp"

namespace talmeron {

// The keys without a character that give a scan code of their own under each modifier.
enum class NamedKey : std::uint8_t {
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
};

// The key a named key gives with `modifiers` (modifier::shift, alt, ctrl held): Ctrl wins over
// Alt, Alt over Shift; Shift changes only the function keys.
Key named_key(NamedKey named, std::uint8_t modifiers);

// The keys that type a control code of their own and change it with a modifier.
enum class EditingKey : std::uint8_t { enter, escape, tab, backspace };

// The key an editing key gives with `modifiers`; none where the PC gives no key (Alt+Enter).
// Ctrl and Alt together have a form of their own, then Ctrl wins over Alt, Alt over Shift.
std::optional<Key> editing_key(EditingKey editing, std::uint8_t modifiers);

// The scan code Alt gives with the key that is labelled `c`: a letter (either case), a digit of
// the digit row, '-' or '='. None for any other key: the PC gives nothing for Alt with it.
std::optional<std::uint8_t> alt_scan_code(char32_t c);

// The key Ctrl gives with the key that types `c`: the control code of '@' to '_' (letters either
// case), NUL for Ctrl+2, and the few others of the typing rows; none where the PC gives no key.
std::optional<Key> ctrl_key(char32_t c);

} // namespace talmeron

/*
 * Applies one key at a time to an entry held as text, a cursor index and an insert flag, and
 * reports the outcome without drawing anything. press first replaces an alias by the key it stands
 * for, then ends insert mode where the key calls for it, sorts out the keys that only beep, and
 * lets one switch do the rest. Text enters through put_characters, while deletions go through
 * erase_from. Both rely on the index lying between 0 and the entry's length.
 */
#include "console/line_editor.hpp"

#include <algorithm>

namespace talmeron {

namespace {

// ASCII letters and digits only: a byte of 128 or more, such as an accented letter, separates
// words just as a blank does.
bool in_word(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The ranges rest on runs of adjoining scan codes: shift_f1 to alt_f10, 0x54 to 0x71, takes in F1
// to F10 with Shift, Ctrl and Alt.
bool only_beeps(Key key) {
    if (key.has_character()) {
        return key.code == code::bell || key.code == code::ctrl_l || key.code == code::ctrl_caret ||
               key.code == code::ctrl_underscore;
    }
    const std::uint8_t s = key.scan;
    return s == scan::up || s == scan::down || s == scan::ctrl_home || s == scan::ctrl_page_down ||
           s == scan::page_up || s == scan::page_down || s == scan::ctrl_page_up ||
           s == scan::shift_tab || s == scan::ctrl_2 || s == scan::ctrl_print_screen ||
           (s >= scan::alt_q && s <= scan::alt_p) || (s >= scan::alt_a && s <= scan::alt_l) ||
           (s >= scan::alt_z && s <= scan::alt_m) || (s >= scan::alt_1 && s <= scan::alt_equals) ||
           (s >= scan::shift_f1 && s <= scan::alt_f10) ||
           (s >= scan::shift_f11 && s <= scan::alt_f12);
}

// The Ctrl keys that stand for an editing key: each acts as that key in every respect.
struct CtrlAlias {
    std::uint8_t code;
    Key key;
};
constexpr CtrlAlias ctrl_aliases[] = {
    {code::ctrl_backslash, extended_key(scan::right)},
    {code::ctrl_bracket, extended_key(scan::left)},
    {code::ctrl_k, extended_key(scan::home)},
    {code::ctrl_n, extended_key(scan::end)},
    {code::ctrl_b, extended_key(scan::ctrl_left)},
    {code::ctrl_f, extended_key(scan::ctrl_right)},
    {code::ctrl_e, extended_key(scan::ctrl_end)},
    {code::ctrl_u, character_key(code::escape)},
    {code::ctrl_r, extended_key(scan::insert)},
};

Key without_alias(Key key) {
    for (const CtrlAlias& alias : ctrl_aliases) {
        if (key.has_character() && key.code == alias.code) {
            return alias.key;
        }
    }
    return key;
}

// One number for each key the editor tells apart, for one switch over both kinds: a character by
// its code, a key without one (Ctrl+Break's empty keystroke among them) by 256 + its scan code.
constexpr unsigned by_code(std::uint8_t code) {
    return code;
}
// The offset keeps the two kinds apart: scan::left is 0x4B, 75, which is also the code of 'K', but
// here it becomes 331.
constexpr unsigned by_scan(std::uint8_t scan) {
    return 256u + scan;
}
constexpr unsigned key_id(Key key) {
    return key.has_character() ? by_code(key.code) : by_scan(key.scan);
}

// Keys that switch the entry back to overwrite mode before they act.
bool ends_insert_mode(Key key) {
    switch (key_id(key)) {
    case by_code(code::enter):
    case by_code(code::escape):
    case by_code(code::ctrl_j):
    case by_scan(scan::left):
    case by_scan(scan::right):
    case by_scan(scan::home):
    case by_scan(scan::end):
    case by_scan(scan::ctrl_left):
    case by_scan(scan::ctrl_right):
    case by_scan(scan::ctrl_end):
        return true;
    default:
        return false;
    }
}

} // namespace

// Tells which keys are text. press leaves the entry alone for these, so their characters have to
// go in through put_characters.
bool LineEditor::puts_character(Key key) {
    switch (key.code) {
    case code::ctrl_a:
    case code::ctrl_d:
    case code::ctrl_o:
    case code::ctrl_p:
    case code::ctrl_q:
    case code::ctrl_s:
    case code::ctrl_v:
    case code::ctrl_w:
    case code::ctrl_x:
    case code::ctrl_y:
    case code::ctrl_z:
        return true;
    default:
        return key.code >= ' ';
    }
}

EditResult LineEditor::put_characters(std::string_view group) {
    EditResult result;
    if (group.empty()) {
        return result;
    }
    // Overwriting lengthens the entry only where the group runs past its end: four characters at
    // index 2 of "abc" give max(3, 6) = 6. A group that would exceed max_length is refused whole,
    // leaving entry and index as they were.
    const std::size_t grown =
        insert_ ? entry_.size() + group.size() : std::max(entry_.size(), index_ + group.size());
    if (grown > max_length) {
        result.beep = true;
        return result;
    }
    if (insert_) {
        entry_.insert(index_, group);
    } else {
        // Replaces no more than what is left after the index; the rest of the group extends the
        // entry.
        entry_.replace(index_, std::min(group.size(), entry_.size() - index_), group);
    }
    result.first_changed = index_;
    index_ += group.size();
    return result;
}

EditResult LineEditor::move_to(std::size_t index) {
    index_ = index;
    return {};
}

// Leaves index_ alone, so a caller that erases text before the cursor must move it first.
EditResult LineEditor::erase_from(std::size_t from, std::size_t count) {
    EditResult result;
    if (count == 0) {
        return result;
    }
    entry_.erase(from, count);
    result.first_changed = from;
    return result;
}

EditResult LineEditor::press(Key pressed) {
    const Key key = without_alias(pressed);
    if (ends_insert_mode(key)) {
        insert_ = false;
    }
    if (only_beeps(key)) {
        return {EditorAction::none, true};
    }
    const std::size_t length = entry_.size();
    switch (key_id(key)) {
    case by_code(code::enter):
        return {EditorAction::accept};
    case by_code(code::ctrl_c):
        // Ctrl+C moves the index to the end of the entry; Ctrl+Break interrupts with the index
        // where it stands.
        index_ = length;
        return {EditorAction::interrupt};
    case key_id(ctrl_break_key):
        return {EditorAction::interrupt};
    case by_code(code::backspace):
        if (index_ == 0) {
            // With nothing to its left, Backspace deletes the first character as Del would; the
            // minimum makes the count 0 for an empty entry.
            return erase_from(0, std::min<std::size_t>(1, length));
        }
        --index_;
        return erase_from(index_, 1);
    case by_scan(scan::del):
        return index_ < length ? erase_from(index_, 1) : EditResult{};
    case by_scan(scan::left):
        return move_to(index_ > 0 ? index_ - 1 : 0);
    case by_scan(scan::right):
        if (index_ < length) {
            return move_to(index_ + 1);
        }
        return put_characters(" ");
    case by_scan(scan::home):
        return move_to(0);
    case by_scan(scan::end):
        return move_to(length);
    case by_scan(scan::ctrl_left): {
        // Skips separators first, then the word before them: in "one two" index 7 goes to 4, and 4
        // goes to 0.
        std::size_t i = index_;
        while (i > 0 && !in_word(entry_[i - 1])) {
            --i;
        }
        while (i > 0 && in_word(entry_[i - 1])) {
            --i;
        }
        return move_to(i);
    }
    case by_scan(scan::ctrl_right): {
        // The opposite order lands on the start of the next word: in "one two" index 0 passes 3
        // and stops at 4.
        std::size_t i = index_;
        while (i < length && in_word(entry_[i])) {
            ++i;
        }
        while (i < length && !in_word(entry_[i])) {
            ++i;
        }
        return move_to(i);
    }
    case by_scan(scan::ctrl_end):
        return erase_from(index_, length - index_);
    case by_code(code::escape):
        index_ = 0;
        return erase_from(0, length);
    case by_scan(scan::insert):
        insert_ = !insert_;
        return {};
    case by_code(code::tab):
        // Fills up to the next multiple of 8, so index 10 gets 6 blanks and ends at 16; in
        // overwrite mode they replace the text there.
        return put_characters(std::string(8 - index_ % 8, ' '));
    case by_code(code::ctrl_t):
        return {EditorAction::toggle_labels};
    default:
        return {}; // Ctrl+J, F1 to F12 and every other key
    }
}

} // namespace talmeron

#include "console/line_editor.hpp"

#include <algorithm>

namespace talmeron {

namespace {

bool in_word(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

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

// Keys that switch the entry back to overwrite mode before they act.
bool ends_insert_mode(Key key) {
    if (key.has_character()) {
        switch (key.code) {
        case code::enter:
        case code::ctrl_bracket:
        case code::ctrl_backslash:
        case code::ctrl_k:
        case code::ctrl_n:
        case code::ctrl_b:
        case code::ctrl_f:
        case code::ctrl_e:
        case code::escape:
        case code::ctrl_u:
        case code::ctrl_j:
            return true;
        default:
            return false;
        }
    }
    switch (key.scan) {
    case scan::left:
    case scan::right:
    case scan::home:
    case scan::end:
    case scan::ctrl_left:
    case scan::ctrl_right:
    case scan::ctrl_end:
        return true;
    default:
        return false;
    }
}

} // namespace

bool LineEditor::puts_character(Key key) {
    switch (key.code) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
        return true;
    default:
        return (key.code >= 22 && key.code <= 26) || key.code >= 32;
    }
}

EditResult LineEditor::put_characters(std::string_view group) {
    EditResult result;
    if (group.empty()) {
        return result;
    }
    const std::size_t grown =
        insert_ ? entry_.size() + group.size() : std::max(entry_.size(), index_ + group.size());
    if (grown > max_length) {
        result.beep = true;
        return result;
    }
    if (insert_) {
        entry_.insert(index_, group);
    } else {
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

EditResult LineEditor::erase_from(std::size_t from, std::size_t count) {
    EditResult result;
    if (count == 0) {
        return result;
    }
    entry_.erase(from, count);
    result.first_changed = from;
    return result;
}

EditResult LineEditor::press(Key key) {
    if (ends_insert_mode(key)) {
        insert_ = false;
    }
    if (only_beeps(key)) {
        return {EditorAction::none, true};
    }
    const std::size_t length = entry_.size();
    if (key.has_character()) {
        switch (key.code) {
        case code::enter:
            return {EditorAction::accept};
        case code::ctrl_c:
            index_ = length;
            return {EditorAction::interrupt};
        case code::backspace:
            if (index_ == 0) {
                return erase_from(0, std::min<std::size_t>(1, length));
            }
            --index_;
            return erase_from(index_, 1);
        case code::ctrl_bracket:
            return move_to(index_ > 0 ? index_ - 1 : 0);
        case code::ctrl_backslash:
            break; // Right arrow, below
        case code::ctrl_k:
            return move_to(0);
        case code::ctrl_n:
            return move_to(length);
        case code::ctrl_b:
            break; // Ctrl+Left arrow, below
        case code::ctrl_f:
            break; // Ctrl+Right arrow, below
        case code::ctrl_e:
            return erase_from(index_, length - index_);
        case code::escape:
        case code::ctrl_u:
            index_ = 0;
            return erase_from(0, length);
        case code::ctrl_r:
            insert_ = !insert_;
            return {};
        case code::tab:
            return put_characters(std::string(8 - index_ % 8, ' '));
        case code::ctrl_t:
            return {EditorAction::toggle_labels};
        default:
            return {};
        }
    } else if (key == ctrl_break_key) {
        return {EditorAction::interrupt};
    }

    const bool right = key.code == code::ctrl_backslash || key.scan == scan::right;
    const bool word_left = key.code == code::ctrl_b || key.scan == scan::ctrl_left;
    const bool word_right = key.code == code::ctrl_f || key.scan == scan::ctrl_right;
    if (right) {
        if (index_ < length) {
            return move_to(index_ + 1);
        }
        return put_characters(" ");
    }
    if (word_left) {
        std::size_t i = index_;
        while (i > 0 && !in_word(entry_[i - 1])) {
            --i;
        }
        while (i > 0 && in_word(entry_[i - 1])) {
            --i;
        }
        return move_to(i);
    }
    if (word_right) {
        std::size_t i = index_;
        while (i < length && in_word(entry_[i])) {
            ++i;
        }
        while (i < length && !in_word(entry_[i])) {
            ++i;
        }
        return move_to(i);
    }
    switch (key.scan) {
    case scan::del:
        return index_ < length ? erase_from(index_, 1) : EditResult{};
    case scan::left:
        return move_to(index_ > 0 ? index_ - 1 : 0);
    case scan::home:
        return move_to(0);
    case scan::end:
        return move_to(length);
    case scan::ctrl_end:
        return erase_from(index_, length - index_);
    case scan::insert:
        insert_ = !insert_;
        return {};
    default:
        return {}; // F1 to F12 and every other key without a character
    }
}

} // namespace talmeron

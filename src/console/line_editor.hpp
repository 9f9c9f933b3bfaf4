// The entry of one read_line and what each key does to it: characters put in by overwrite or
// insert, the cursor moves, the deletions, Tab and the keys that only beep.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "console/key.hpp"

namespace talmeron {

enum class EditorAction { none, accept, interrupt, toggle_labels };

struct EditResult {
    EditorAction action = EditorAction::none;
    bool beep = false;
    // The entry is to be redrawn from this index on; npos when nothing in it changed.
    std::size_t first_changed = std::string::npos;
};

class LineEditor {
public:
    static constexpr std::size_t max_length = 255;

    // Whether the key is a character that goes into the entry: codes 32 to 255 and the Ctrl
    // letters that the editor does not take for itself.
    static bool puts_character(Key key);

    const std::string& entry() const { return entry_; }
    std::size_t index() const { return index_; }
    bool insert_mode() const { return insert_; }

    // Characters typed ahead are put into the entry in groups of up to this many.
    static constexpr std::size_t group_limit = 16;

    // Puts a group of characters at the cursor index; a group that would make the entry longer
    // than 255 characters is refused whole, with a beep.
    EditResult put_characters(std::string_view group);
    EditResult press(Key key);

private:
    EditResult move_to(std::size_t index);
    EditResult erase_from(std::size_t from, std::size_t count);

    std::string entry_;
    std::size_t index_ = 0;
    bool insert_ = false;
};

} // namespace talmeron

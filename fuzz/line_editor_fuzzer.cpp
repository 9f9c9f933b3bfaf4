// Random keys typed into one entry and Enter after them, through the console as the program reads
// a line and through the line editor alone: the entry never passes 255 characters, the cursor
// index stays within it, the console keeps the same entry as the editor, and the screen shows
// that entry where it stands, with blanks after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/entry_result.hpp"
#include "console/line_editor.hpp"
#include "console/run_state.hpp"
#include "console/screen.hpp"
#include "core/program_end.hpp"
#include "fake_device.hpp"

namespace talmeron {
namespace {

constexpr int width = 80, height = 25;
constexpr std::size_t key_limit = 4096;

[[noreturn]] void fault() {
    __builtin_trap();
}

// Keys without a character: the editor's own, the ones that only beep, and some it ignores.
constexpr std::uint8_t scans[] = {
    // moves, deletions and insert mode
    scan::left, scan::right, scan::home, scan::end, scan::ctrl_left, scan::ctrl_right,
    scan::ctrl_end, scan::del, scan::insert,
    // beeps
    scan::up, scan::down, scan::page_up, scan::page_down, scan::ctrl_home, scan::ctrl_page_up,
    scan::ctrl_page_down, scan::shift_tab, scan::ctrl_2, scan::ctrl_print_screen, scan::alt_a,
    scan::alt_m, scan::alt_1, scan::alt_equals, scan::shift_f1, scan::alt_f10, scan::alt_f12,
    // nothing
    scan::f1, scan::f10, scan::f11, scan::f12, 0x94, 0x1C};
static_assert(sizeof scans == 32, "picked by five bits");

// A comma or a double quote would make the entry's result differ from its text; they are typed
// as other characters so that the screen can be checked against the result.
Key character(std::uint8_t code) {
    if (code == ',' || code == '"') {
        code = static_cast<std::uint8_t>(code + 1);
    }
    return character_key(code);
}

// The keys the input stands for, each from one or two bytes, with Enter after them.
std::vector<Key> keys_of(const std::uint8_t* data, std::size_t size) {
    std::vector<Key> keys;
    for (std::size_t at = 0; at < size && keys.size() < key_limit; ++at) {
        const std::uint8_t byte = data[at];
        const std::uint8_t next = at + 1 < size ? data[at + 1] : 0;
        if (byte < 0x80) {
            keys.push_back(character(byte)); // letters, digits, signs and the Ctrl keys
        } else if (byte < 0xA0) {
            keys.push_back(extended_key(scans[byte & 0x1F]));
        } else if (byte < 0xC0) {
            keys.push_back(extended_key(next)); // any scan code
            ++at;
        } else if (byte < 0xE0) {
            keys.push_back(character(static_cast<std::uint8_t>(next | 0x80))); // codes 128 to 255
            ++at;
        } else if (byte < 0xFF) {
            // A run of one character, as a paste or a held key gives it: up to the limit and past.
            const std::size_t count = (byte & 0x1F) * 16u + 1;
            keys.insert(keys.end(), std::min(count, key_limit - keys.size()),
                        character(static_cast<std::uint8_t>((next & 0x7F) | 0x20)));
            ++at;
        } else {
            keys.push_back(ctrl_break_key);
        }
    }
    keys.push_back(character_key(code::enter));
    return keys;
}

void check_editor(const LineEditor& editor) {
    if (editor.entry().size() > LineEditor::max_length || editor.index() > editor.entry().size()) {
        fault();
    }
}

struct Edited {
    std::string entry;
    std::size_t index = 0;
    bool interrupted = false;
    bool labels_on = false;
};

// The line editor alone, with the keys placed as the console places them: typed by hand one by
// one, typed ahead in groups of up to 16 characters.
Edited edit(const std::vector<Key>& keys, bool typed_by_hand) {
    LineEditor editor;
    Edited edited;
    std::string group;
    auto place = [&] {
        editor.put_characters(group);
        check_editor(editor);
        group.clear();
    };
    for (const Key key : keys) {
        if (LineEditor::puts_character(key)) {
            group.push_back(static_cast<char>(key.code));
            if (typed_by_hand || group.size() == LineEditor::group_limit) {
                place();
            }
            continue;
        }
        if (!group.empty()) {
            place();
        }
        const EditResult result = editor.press(key);
        check_editor(editor);
        if (result.action == EditorAction::toggle_labels) {
            edited.labels_on = !edited.labels_on;
        }
        if (result.action == EditorAction::accept || result.action == EditorAction::interrupt) {
            edited.interrupted = result.action == EditorAction::interrupt;
            edited.entry = editor.entry();
            edited.index = editor.index();
            return edited;
        }
    }
    fault(); // the keys end with Enter
}

std::string cells(const ScreenModel& screen, int row, int column, std::size_t count) {
    std::string text;
    for (; text.size() < count && row <= screen.last_text_row(); ++row, column = 1) {
        for (; column <= screen.width() && text.size() < count; ++column) {
            text += static_cast<char>(screen.at(row, column));
        }
    }
    return text;
}

std::string bottom_row(const ScreenModel& screen) {
    std::string text;
    for (int column = 1; column <= screen.width(); ++column) {
        text += static_cast<char>(screen.at(screen.height(), column));
    }
    return text;
}

// The function-key label line when it is on; a blank row when it is off.
std::string label_row(bool on) {
    std::string row(width, ' ');
    for (int number = 1; on && number <= 10; ++number) {
        const std::string label = std::to_string(number);
        row.replace(static_cast<std::size_t>((number - 1) * 8), label.size(), label);
    }
    return row;
}

} // namespace
} // namespace talmeron

// The first byte chooses keys typed by hand or ahead and the length of the prompt, the second the
// row the entry starts on; the rest are the keys.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace talmeron;
    if (size < 2) {
        return 0;
    }
    const bool typed_by_hand = (data[0] & 1) != 0;
    const int prompt_length = (data[0] >> 1) % 78; // the entry starts within the row
    const int start_row = data[1] % (height - 1) + 1;
    const std::vector<Key> keys = keys_of(data + 2, size - 2);
    const Edited edited = edit(keys, typed_by_hand);

    ScreenModel screen(width, height);
    testing::FakeDevice device;
    device.typed_by_hand = typed_by_hand;
    for (const Key key : keys) {
        device.press(key);
    }
    RunState run_state;
    Console console(screen, device, {true, true}, run_state);
    screen.move_cursor(start_row, 1);
    const std::uint64_t scrolls_before = screen.scrolls();
    std::optional<std::string> result;
    bool interrupted = false;
    try {
        result = console.read_line(std::string(static_cast<std::size_t>(prompt_length), 'p'));
    } catch (const ProgramInterrupted&) {
        interrupted = true;
    } catch (const testing::FakeDevice::OutOfKeys&) {
        fault(); // the console wanted a key after the editor had finished
    }
    if (interrupted != edited.interrupted || (result && *result != entry_result(edited.entry))) {
        fault();
    }

    // The entry as it stands on the screen now, scrolled up with the text area.
    const long row = start_row - static_cast<long>(screen.scrolls() - scrolls_before);
    const int column = prompt_length + 3; // after the prompt and "? "
    if (row < 1) {
        fault();
    }
    const std::size_t area =
        static_cast<std::size_t>((screen.last_text_row() - row) * width + (width - column + 1));
    const std::string shown = cells(screen, static_cast<int>(row), column, area);
    if (shown.compare(0, edited.entry.size(), edited.entry) != 0 ||
        shown.find_first_not_of(' ', edited.entry.size()) != std::string::npos) {
        fault();
    }

    // The cursor: at the cursor index when interrupted, at the start of the next row when accepted.
    const long offset = column - 1 + static_cast<long>(edited.index);
    const long index_row = row + offset / width;
    const bool cursor_right =
        interrupted ? screen.row() == index_row && screen.column() == offset % width + 1
                    : screen.row() == index_row + 1 && screen.column() == 1;
    if (!cursor_right || console.labels_on() != edited.labels_on ||
        bottom_row(screen) != label_row(edited.labels_on)) {
        fault();
    }
    return 0;
}

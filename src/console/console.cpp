/*
 * Carries a program's text and key input between the screen model, the device and a printer that
 * can echo it. Output goes through one sink chosen at construction: the screen, or a transcript
 * when output is redirected. Line input is edited on the screen model in both cases, and the
 * accepted entry is then copied to the transcript and the echoing printer. The ordinary writing
 * calls and the entry loop run check_break, which may pause or end the program; the direct writes,
 * poll_key and wait_for_any_key do not.
 */
#include "console/console.hpp"

#include <algorithm>

#include "console/check_break.hpp"
#include "console/entry_result.hpp"
#include "core/messages.hpp"
#include "core/program_end.hpp"

namespace talmeron {

namespace {

constexpr std::chrono::milliseconds check_interval(50);
constexpr std::uint8_t no_cell = 255; // placed one by one, it takes no cell

// The cast matters where char is signed: bytes from 128 up would be negative and pass for control
// codes.
bool holds_control_code(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<std::uint8_t>(c) < 32; });
}

// Where the entry's characters stand on the screen: from its first cell on, wrapping to column 1
// of the following rows. Rows above the screen have scrolled away.
class EntryView {
public:
    explicit EntryView(ScreenModel& screen)
        : screen_(screen), row_(screen.row()), column_(screen.column()) {}

    // Scrolls the text area when the position lies below it.
    std::pair<int, int> position(std::size_t index) {
        // With width 80 and an entry starting at row 5, column 75, index 10 gives offset 84: row
        // 6, column 5.
        const long offset = static_cast<long>(column_ - 1) + static_cast<long>(index);
        long row = row_ + offset / screen_.width();
        while (row > screen_.last_text_row()) {
            screen_.scroll_text_area();
            --row_;
            --row;
        }
        return {static_cast<int>(row), static_cast<int>(offset % screen_.width()) + 1};
    }

    // Indexes past the entry's end are stored as blanks, which wipes the tail of an entry that has
    // grown shorter.
    void draw(const std::string& entry, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const auto [row, column] = position(i);
            if (row >= 1) {
                screen_.store(row, column,
                              i < entry.size() ? static_cast<std::uint8_t>(entry[i])
                                               : std::uint8_t{' '});
            }
        }
    }

    void put_cursor(std::size_t index) {
        const auto [row, column] = position(index);
        screen_.move_cursor(std::max(row, 1), column);
    }

private:
    ScreenModel& screen_;
    // Row of the entry's first cell. It drops by one with each scroll, so it can reach 0 or less
    // once the start has left the screen.
    int row_;
    int column_;
};

} // namespace

void ScreenSink::write(std::string_view text) {
    // At column 71 of 80 there is room for 10. A full row leaves the column at width + 1, so the
    // room is 0 and text that is not empty goes through place.
    const int room = screen_.width() - (screen_.column() - 1);
    if (static_cast<long>(text.size()) > room || holds_control_code(text)) {
        place(text);
        return;
    }
    // Fits the rest of the row: copied in one pass.
    const int row = screen_.row();
    int column = screen_.column();
    for (char c : text) {
        screen_.store(row, column++, static_cast<std::uint8_t>(c));
    }
    screen_.move_cursor(row, column);
}

void ScreenSink::place(std::string_view text) {
    for (char c : text) {
        if (static_cast<std::uint8_t>(c) != no_cell) {
            screen_.place(static_cast<std::uint8_t>(c));
        }
    }
}

void TranscriptSink::place(std::string_view text) {
    device_.write_output(text);
    // Counts bytes and does not wrap at the screen's width.
    column_ += static_cast<long>(text.size());
}

void TranscriptSink::line_end() {
    device_.write_output("\r\n");
    column_ = 1;
}

Console::Console(ScreenModel& screen, ConsoleDevice& device, ConsoleFlags flags,
                 RunState& run_state)
    : screen_(screen), device_(device), flags_(flags), run_state_(run_state), screen_sink_(screen),
      transcript_sink_(device),
      sink_(flags.output_is_console ? static_cast<OutputSink&>(screen_sink_) : transcript_sink_) {}

void Console::check_break() {
    // Qualified, since the bare name would find this member and recurse.
    talmeron::check_break(run_state_, device_, printer_echo_);
}

void Console::print_if_echoing(std::string_view text, const FailureSite& site) {
    // Redirected output is not echoed to the printer.
    if (printer_echo_ && flags_.output_is_console && !text.empty()) {
        device_.print(text, site);
    }
}

void Console::emit(std::string_view text, const FailureSite& site) {
    print_if_echoing(text, site);
    sink_.place(text);
}

// The line end reaches the screen before the printer, a text the printer before the screen.
void Console::emit_line_end(const FailureSite& site) {
    sink_.line_end();
    print_if_echoing("\r\n", site);
}

void Console::clear_screen() {
    check_break();
    screen_.clear_text_area();
    draw_labels();
}

void Console::draw_labels() {
    const int bottom = screen_.height();
    // Cleared even when the labels are off, so that switching them off wipes them.
    screen_.clear_row(bottom);
    if (!labels_on_) {
        return;
    }
    for (int number = 1; number <= 10; ++number) {
        const std::string label = std::to_string(number);
        // Eight columns to a label: 10 starts at column 73. On a 40-column screen, labels 6 to 10
        // would start at 41 or beyond and are left out.
        const int first = (number - 1) * 8 + 1;
        for (std::size_t i = 0; i < label.size(); ++i) {
            if (first + static_cast<int>(i) <= screen_.width()) {
                screen_.store(bottom, first + static_cast<int>(i),
                              static_cast<std::uint8_t>(label[i]));
            }
        }
    }
}

void Console::write_text(std::string_view text, FailureSite site) {
    check_break();
    const long used = sink_.column() - 1;
    // Text that does not fit the rest of the line starts a new one: with 70 of 80 columns used, 10
    // characters stay and 11 move down. At column 1 nothing is gained by moving, so longer text
    // starts there.
    if (used != 0 && static_cast<long>(text.size()) > screen_.width() - used) {
        emit_line_end(site);
    }
    print_if_echoing(text, site);
    sink_.write(text);
}

void Console::write_line(std::string_view text, FailureSite site) {
    write_text(text, site);
    emit_line_end(site);
}

void Console::write_characters(std::string_view text, FailureSite site) {
    check_break();
    emit(text, site);
}

std::string Console::read_line(std::string_view prompt, FailureSite site) {
    check_break();
    for (;;) {
        write_characters(prompt, site);
        write_characters("? ", site);
        const std::string entry = edit_entry();
        // The entry reaches the printer once, as typed, when it is accepted; the screen shows it
        // already, the transcript gets it now.
        if (printer_echo_) {
            // Unlike print_if_echoing, this prints the entry even when output is redirected.
            device_.print(entry, site);
            device_.print("\r\n", site);
        }
        if (!flags_.output_is_console) {
            sink_.place(entry);
            sink_.line_end();
        }
        if (std::optional<std::string> result = entry_result(entry)) {
            return *result;
        }
        // The entry's line has already ended, so this leaves an empty line before the message; the
        // loop then writes the whole prompt again.
        emit_line_end(site);
        write_line(message_text(message::redo_from_start), site);
    }
}

Key Console::wait_for_entry_key(bool insert_mode) {
    screen_.set_cursor_shape(insert_mode ? CursorShape::half_block : CursorShape::underline);
    device_.present(screen_);
    // The cursor shows only while the entry waits: hidden again however the wait ends, a break
    // taken in it included.
    struct HiddenAfterWait {
        ScreenModel& screen;
        ~HiddenAfterWait() { screen.set_cursor_shape(CursorShape::hidden); }
    } hidden_after_wait{screen_};
    for (;;) {
        if (std::optional<Key> key = device_.take_key()) {
            return *key;
        }
        // Asked only after take_key finds nothing, so keys still queued when the keyboard closes
        // are delivered first.
        if (device_.keyboard_closed()) {
            end_program(); // as at the end of a redirected standard input
        }
        device_.wait_for_key(check_interval);
        check_break();
    }
}

// Character keys gather in group and reach the editor together, so a fast run of them is drawn
// once per group. The group is handed over when it is full, when no console key is waiting, or
// before a key that is not a character, which keeps the typed order.
std::string Console::edit_entry() {
    if (screen_.column() > screen_.width()) {
        screen_.line_end();
    }
    EntryView view(screen_);
    LineEditor editor;
    // Length of the entry as last drawn. When 12 characters become 9, drawing runs on to 12 and
    // blanks indexes 9 to 11.
    std::size_t shown = 0;
    std::string group;

    auto show = [&](const EditResult& result) {
        if (result.beep) {
            device_.beep();
        }
        // npos means that no cell changed and only the cursor moves.
        if (result.first_changed != std::string::npos) {
            const std::size_t length = editor.entry().size();
            view.draw(editor.entry(), result.first_changed, std::max(shown, length));
            shown = length;
        }
        view.put_cursor(editor.index());
    };
    auto place_group = [&] {
        show(editor.put_characters(group));
        group.clear();
    };

    view.put_cursor(0);
    for (;;) {
        check_break();
        std::optional<Key> key;
        if (flags_.input_is_console) {
            key = device_.take_key();
            if (!key) {
                // Shown before the wait, or the last characters typed would stay invisible until
                // another key came. The loop then looks for a key again before it blocks.
                if (!group.empty()) {
                    place_group();
                    continue;
                }
                key = wait_for_entry_key(editor.insert_mode());
            }
        } else {
            const std::optional<std::uint8_t> byte = device_.read_input_byte();
            // Input that ends before an accepting key ends the program; the partial entry is not
            // returned.
            if (!byte) {
                end_program();
            }
            key = character_key(*byte);
        }

        if (LineEditor::puts_character(*key)) {
            group.push_back(static_cast<char>(key->code));
            if (group.size() == LineEditor::group_limit) {
                place_group();
            }
            continue;
        }
        if (!group.empty()) {
            place_group();
        }
        const EditResult result = editor.press(*key);
        show(result);
        switch (result.action) {
        case EditorAction::accept:
            screen_.line_end();
            return editor.entry();
        case EditorAction::interrupt:
            // Ends the program, so control does not run on into the next case.
            interrupt_program();
        case EditorAction::toggle_labels:
            labels_on_ = !labels_on_;
            draw_labels();
            break;
        case EditorAction::none:
            break;
        }
    }
}

// Gives one character for a character key, a zero byte and the scan code for another key, and an
// empty string when no key waits. Redirected input never gives an empty string: the result is its
// next byte, or the program ends.
std::string Console::poll_key() {
    if (!flags_.input_is_console) {
        const std::optional<std::uint8_t> byte = device_.read_input_byte();
        if (!byte) {
            end_program();
        }
        return std::string(1, static_cast<char>(*byte));
    }
    for (;;) {
        const std::optional<Key> key = device_.take_key();
        if (!key) {
            return {};
        }
        // Skipped, so the caller never receives it as a key; the search goes on with the next one.
        if (*key == ctrl_break_key) {
            continue;
        }
        if (key->has_character()) {
            return std::string(1, static_cast<char>(key->code));
        }
        return std::string{'\0', static_cast<char>(key->scan)};
    }
}

void Console::drain_keyboard() {
    while (!poll_key().empty()) {
    }
}

// Bypasses check_break and the printer echo, as direct_line_end does.
void Console::write_direct(std::string_view text) {
    sink_.place(text);
}

void Console::direct_line_end() {
    sink_.line_end();
}

void Console::present() {
    device_.present(screen_);
}

void Console::discard_typed_ahead() {
    if (flags_.input_is_console) {
        while (device_.take_key()) {
        }
    }
}

// Typed-ahead keys are dropped first, so that with console input an earlier key does not end the
// wait at once. The screen is presented before waiting, since nothing in the loop draws it. A
// closed keyboard makes this return, where wait_for_entry_key would end the program.
void Console::wait_for_any_key() {
    discard_typed_ahead();
    device_.present(screen_);
    while (!device_.take_key() && !device_.keyboard_closed()) {
        device_.wait_for_key(check_interval);
    }
}

} // namespace talmeron

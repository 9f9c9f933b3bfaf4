/*
 * Brings a terminal up to date with a screen model by writing the bytes for the cells that differ.
 * The renderer keeps the cells last written in shown_ and the cursor's place beside them; both
 * must match the terminal, since the comparison and the relative cursor moves rest on them. A call
 * to render first settles a clear or a scroll, then rewrites the changed runs row by row, and
 * places and shows the cursor last. The other functions pick short forms of moves and glyphs, or
 * answer questions about a model.
 */
#include "terminal/screen_renderer.hpp"

#include <algorithm>

#include "core/cp437.hpp"
#include "terminal/terminal_sequences.hpp"

namespace talmeron {

namespace {

// Unchanged cells between two changes that are cheaper to write again than to move over.
constexpr int rewrite_gap = 4;

// A count of 1 is left out because it is what the terminal assumes for these finals: one step
// right is Esc [ C, ten are Esc [ 10 C.
void csi_number(std::string& out, int value, char final_byte) {
    out += sequence::control_sequence_introducer;
    if (value != 1) {
        out += std::to_string(value);
    }
    out += final_byte;
}

std::string_view cursor_shape_sequence(CursorShape shape, bool linux_console) {
    if (linux_console) {
        return shape == CursorShape::half_block ? sequence::linux_lower_half_cursor.set
                                                : sequence::linux_underline_cursor.set;
    }
    return shape == CursorShape::half_block ? sequence::block_cursor.set
                                            : sequence::underline_cursor.set;
}

} // namespace

// Rows and columns count from 1, and a 0 in the tracked place means unknown, which forces the
// absolute form. From row 3, column 10 to row 4, column 8 it writes a line feed and two
// backspaces.
void ScreenRenderer::move_to(std::string& out, int row, int column) {
    if (cursor_row_ == row && cursor_column_ == column) {
        return;
    }
    const bool known = cursor_row_ > 0 && cursor_column_ > 0;
    if (known && row == cursor_row_ + 1 && row <= height_) {
        out += '\n'; // output processing is off, so the column stays
        cursor_row_ = row;
    }
    if (known && row == cursor_row_) {
        // Up to four backspaces are no longer than the sequence: Esc [ 4 D is four bytes too.
        if (column < cursor_column_ && cursor_column_ - column <= 4) {
            out.append(static_cast<std::size_t>(cursor_column_ - column), '\b');
        } else if (column == 1) {
            out += '\r';
        } else if (column > cursor_column_) {
            move_right(out, row, column);
        } else {
            csi_number(out, cursor_column_ - column, 'D');
        }
    } else {
        out += sequence::control_sequence_introducer;
        if (row != 1 || column != 1) {
            out += std::to_string(row);
            if (column != 1) {
                out += ';';
                out += std::to_string(column);
            }
        }
        out += 'H';
    }
    cursor_row_ = row;
    cursor_column_ = column;
}

// Needs a known cursor place on this row, left of the target. With one-byte glyphs, four cells
// cost four bytes, as Esc [ 4 C does, and are rewritten; five cells lose to the sequence.
void ScreenRenderer::move_right(std::string& out, int row, int column) {
    // The cells passed over show what the terminal already has, so writing them again moves the
    // cursor as well, and a short move (a blank typed at the end of an entry) costs less that way.
    std::string move;
    csi_number(move, column - cursor_column_, 'C');
    std::string glyphs;
    const std::size_t row_start =
        static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_);
    // Stops once the glyphs are longer than the sequence, so a half-built run is never the one
    // chosen.
    for (int c = cursor_column_; c < column && glyphs.size() <= move.size(); ++c) {
        put_glyph(glyphs, shown_[row_start + static_cast<std::size_t>(c - 1)]);
    }
    out += glyphs.size() <= move.size() ? glyphs : move;
}

void ScreenRenderer::put_glyph(std::string& out, std::uint8_t code) const {
    if (options_.utf8) {
        append_utf8(out, cp437_glyph(code));
    } else if (options_.eight_bit) {
        out += (*options_.eight_bit)[code];
    } else {
        // A control byte sent as it is would act on the terminal instead of filling one cell, and
        // the tracked column would be wrong.
        out += code < 0x20 || code == 0x7F ? ' ' : static_cast<char>(code);
    }
}

// The count must be below the number of text rows. With 24 text rows and a count of 2, rows 3 to
// 24 of shown_ move to rows 1 to 22 and rows 23 and 24 become blank, as on the terminal, so only
// the new text is left to write.
void ScreenRenderer::scroll(std::string& out, int count, const ScreenModel& model) {
    const int text_rows = model.last_text_row();
    // Within a scroll region of the text area a line feed on its last row scrolls it alone; the
    // bottom row stays.
    out += sequence::scroll_region_prefix;
    out += std::to_string(text_rows);
    out += sequence::scroll_region_final;
    csi_number(out, text_rows, 'H');
    out.append(static_cast<std::size_t>(count), '\n');
    out += sequence::whole_screen_scroll_region; // the cursor goes home
    cursor_row_ = 1;
    cursor_column_ = 1;
    const auto row_cells = static_cast<std::ptrdiff_t>(width_);
    const auto text_end = shown_.begin() + row_cells * text_rows;
    std::copy(shown_.begin() + row_cells * count, text_end, shown_.begin());
    std::fill(text_end - row_cells * count, text_end, ' ');
}

std::string ScreenRenderer::render(const ScreenModel& model, int columns, int rows) {
    std::string out;
    const int width = model.width();
    const int height = model.height();
    const bool visible = model.cursor_shape() != CursorShape::hidden;
    // Taken before the branches below reset shown_shape_, so it still tells whether the terminal's
    // cursor was on when the call began.
    const bool was_visible = drawn_ && shown_shape_ != CursorShape::hidden;
    if (was_visible && !visible) {
        out += sequence::hidden_cursor.set;
    }
    if (!drawn_ || width_ != width || height_ != height) {
        out += options_.colour ? sequence::colours.set : sequence::own_colours;
        if (!drawn_) {
            out += sequence::hidden_cursor.set;
        }
        out += sequence::cursor_home;
        out += sequence::erase_screen;
        width_ = width;
        height_ = height;
        shown_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ' ');
        cursor_row_ = 1;
        cursor_column_ = 1;
        drawn_ = true;
        // Makes the shape sequence go out again after a full redraw, even if the shape is the
        // same.
        shown_shape_ = CursorShape::hidden;
    } else if (model.clears() != clears_) {
        out += sequence::cursor_home;
        out += sequence::erase_screen;
        std::fill(shown_.begin(), shown_.end(), ' ');
        cursor_row_ = 1;
        cursor_column_ = 1;
    } else if (model.scrolls() != scrolls_) {
        // Scrolling only saves bytes: when it is skipped, the cell comparison repaints the rows
        // instead. A count that reaches all text rows leaves no old text worth moving, and a
        // terminal smaller than the model has no room for the same region.
        const std::uint64_t count = model.scrolls() - scrolls_;
        if (count < static_cast<std::uint64_t>(model.last_text_row()) && rows >= height &&
            columns >= width) {
            scroll(out, static_cast<int>(count), model);
        }
    }
    clears_ = model.clears();
    scrolls_ = model.scrolls();

    // Cells outside the terminal are neither written nor marked in shown_, so they still count as
    // changed once there is room.
    const int shown_rows = std::min(height, rows);
    const int shown_columns = std::min(width, columns);
    for (int row = 1; row <= shown_rows; ++row) {
        const std::size_t row_start = static_cast<std::size_t>(row - 1) * width;
        auto changed = [&](int column) {
            return shown_[row_start + column - 1] != model.at(row, column);
        };
        for (int column = 1; column <= shown_columns; ++column) {
            if (!changed(column)) {
                continue;
            }
            int last = column;
            // Changes at columns 5 and 9 become one run from 5 to 9; with the second at column 10
            // they stay two runs with a move between.
            for (int next = column + 1; next <= shown_columns && next - last <= rewrite_gap;
                 ++next) {
                if (changed(next)) {
                    last = next;
                }
            }
            move_to(out, row, column);
            for (int c = column; c <= last; ++c) {
                const std::uint8_t code = model.at(row, c);
                put_glyph(out, code);
                shown_[row_start + c - 1] = code;
            }
            // After the last column the terminal's cursor waits to wrap: its place is unknown.
            cursor_column_ = last + 1 <= columns ? last + 1 : 0;
            column = last;
        }
    }

    if (visible) {
        move_to(out, std::min(model.row(), rows), std::min({model.column(), width, columns}));
        if (model.cursor_shape() != shown_shape_) {
            out += cursor_shape_sequence(model.cursor_shape(), options_.linux_console);
        }
        // Shown only after the move and the shape, so the cursor does not appear at a place where
        // drawing left it.
        if (!was_visible) {
            out += sequence::hidden_cursor.reset;
        }
    }
    shown_shape_ = model.cursor_shape();
    return out;
}

// True when every cell lies from 0x20 to 0x7E; DEL counts as outside.
bool ScreenRenderer::ascii_alone(const ScreenModel& model) {
    for (int row = 1; row <= model.height(); ++row) {
        for (int column = 1; column <= model.width(); ++column) {
            const std::uint8_t code = model.at(row, column);
            if (code < 0x20 || code >= 0x7F) {
                return false;
            }
        }
    }
    return true;
}

// The row is held between 1 and the height last drawn, which may differ from the model's present
// height; the second value says whether the cursor is past the first column.
LastText ScreenRenderer::last_text(const ScreenModel& model) const {
    if (!drawn_) {
        return {};
    }
    return {std::max(1, std::min(model.row(), height_)), model.column() > 1};
}

} // namespace talmeron

// The modelled PC text screen: W x H cells of code page 437, light grey on black, and a cursor.
// Rows 1 to H-1 are the text area, where output scrolls; row H is the bottom row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace talmeron {

enum class CursorShape : std::uint8_t { hidden, underline, half_block };

class ScreenModel {
public:
    ScreenModel(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    int last_text_row() const { return height_ - 1; }

    // Row 1..H and column 1..W+1; column W+1 is the pending-wrap state.
    int row() const { return row_; }
    int column() const { return column_; }
    void move_cursor(int row, int column);

    std::uint8_t at(int row, int column) const { return cells_[index(row, column)]; }
    void store(int row, int column, std::uint8_t code) { cells_[index(row, column)] = code; }
    // Every cell, row after row from the top left.
    std::span<const std::uint8_t> cells() const { return cells_; }

    // One character at the cursor: a pending wrap is resolved first, then the cell is stored and
    // the column goes up by one.
    void place(std::uint8_t code);
    // Column 1 of the next row, or the text area scrolls when the cursor is on its last row.
    void line_end();
    void scroll_text_area();
    void clear_text_area();
    void clear_row(int row);

    CursorShape cursor_shape() const { return cursor_shape_; }
    void set_cursor_shape(CursorShape shape) { cursor_shape_ = shape; }

    // Counters by which a renderer tells a scroll or a clear from cell changes.
    std::uint64_t scrolls() const { return scrolls_; }
    std::uint64_t clears() const { return clears_; }

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(column - 1);
    }

    int width_;
    int height_;
    std::vector<std::uint8_t> cells_;
    int row_ = 1;
    int column_ = 1;
    CursorShape cursor_shape_ = CursorShape::hidden;
    std::uint64_t scrolls_ = 0;
    std::uint64_t clears_ = 0;
};

} // namespace talmeron

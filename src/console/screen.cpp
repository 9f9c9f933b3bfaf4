/*
 * Writes characters into the cell grid and moves the cursor along. A full row leaves the cursor
 * one column past the edge and only the next character wraps it, so text that ends exactly at the
 * edge does not scroll yet. Scrolling and clearing the text area stop short of the bottom row.
 */
#include "console/screen.hpp"

#include <algorithm>

namespace talmeron {

ScreenModel::ScreenModel(int width, int height)
    : width_(width), height_(height),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), ' ') {}

void ScreenModel::move_cursor(int row, int column) {
    row_ = std::clamp(row, 1, height_);
    column_ = std::clamp(column, 1, width_ + 1);
}

void ScreenModel::place(std::uint8_t code) {
    if (column_ > width_) {
        line_end();
    }
    store(row_, column_, code);
    ++column_;
}

void ScreenModel::line_end() {
    column_ = 1;
    // This also catches a cursor on the bottom row: with height 25, rows 24 and 25 both scroll and
    // end on 24.
    if (row_ >= last_text_row()) {
        row_ = last_text_row();
        scroll_text_area();
    } else {
        ++row_;
    }
}

void ScreenModel::scroll_text_area() {
    const auto row_cells = static_cast<std::ptrdiff_t>(width_);
    const auto text_end = cells_.begin() + row_cells * (height_ - 1);
    std::copy(cells_.begin() + row_cells, text_end, cells_.begin());
    std::fill(text_end - row_cells, text_end, ' ');
    ++scrolls_;
}

void ScreenModel::clear_text_area() {
    std::fill(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(width_) * (height_ - 1),
              ' ');
    row_ = 1;
    column_ = 1;
    ++clears_;
}

void ScreenModel::clear_row(int row) {
    const auto start = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 1));
    std::fill(start, start + width_, ' ');
}

} // namespace talmeron

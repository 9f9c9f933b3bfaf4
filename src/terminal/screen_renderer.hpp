// Brings a terminal up to date with the screen model by writing only the difference from what it
// showed before: cursor moves, changed runs of cells, a real scroll when the text area scrolled,
// the cursor's shape and visibility.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "core/cp437.hpp"

namespace talmeron {

struct RenderOptions {
    bool utf8 = true; // glyphs as UTF-8; otherwise the raw byte, controls as blanks, or:
    std::optional<EightBitGlyphs> eight_bit; // the bytes of the locale's 8-bit character set
    bool colour = true;         // light grey on black; otherwise the terminal's own colours
    bool linux_console = false; // cursor sizes by the console's own sequence
};

struct LastText {
    int row = 0;
    bool ends_within_row = false; // the cursor stands after text on that row
};

class ScreenRenderer {
public:
    explicit ScreenRenderer(RenderOptions options) : options_(options) {}

    const RenderOptions& options() const { return options_; }
    // The bytes of the glyphs from the next render on; what is shown stays as it was drawn.
    void set_options(const RenderOptions& options) { options_ = options; }
    // Whether every cell is printable ASCII, whose bytes are the same in every character set.
    static bool ascii_alone(const ScreenModel& model);

    // The bytes for one flush point. The terminal is `columns` x `rows`; cells outside it are
    // not drawn.
    std::string render(const ScreenModel& model, int columns, int rows);
    // The terminal's content is unknown (resized, resumed): the next render redraws it all.
    void invalidate() { drawn_ = false; }
    // Where the text drawn last ends, for the cursor to go below it when the terminal is given
    // back; row 0 before anything was drawn.
    LastText last_text(const ScreenModel& model) const;

private:
    void move_to(std::string& out, int row, int column);
    void move_right(std::string& out, int row, int column);
    void put_glyph(std::string& out, std::uint8_t code) const;
    void scroll(std::string& out, int count, const ScreenModel& model);

    RenderOptions options_;
    bool drawn_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> shown_;
    int cursor_row_ = 0; // 0: unknown
    int cursor_column_ = 0;
    CursorShape shown_shape_ = CursorShape::hidden;
    std::uint64_t scrolls_ = 0;
    std::uint64_t clears_ = 0;
};

} // namespace talmeron

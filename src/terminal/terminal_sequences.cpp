/*
 * Builds the bytes that hand the terminal back in a buffer the caller owns, allocating nothing,
 * which is why the row number is turned into digits by hand.
 */
#include "terminal/terminal_sequences.hpp"

namespace talmeron::sequence {

std::size_t give_back(const GiveBack& what, char* out, std::size_t capacity) {
    std::size_t length = 0;
    const auto add = [&](std::string_view bytes) {
        for (const char c : bytes) {
            // Bytes that no longer fit are dropped, so the length returned never exceeds the
            // capacity.
            if (length < capacity) {
                out[length++] = c;
            }
        }
    };
    if (what.keyboard_flags_pushed) {
        add(keyboard_flags.reset);
    }
    if (what.bracketed_paste) {
        add(bracketed_paste.reset);
    }
    // This reset also sends the cursor home, so it has to come before the cursor move below.
    add(whole_screen_scroll_region);
    add(colours.reset);
    add(what.linux_console ? linux_underline_cursor.reset : underline_cursor.reset);
    add(hidden_cursor.reset);
    if (what.last_row > 0) {
        const bool below_the_bottom = what.terminal_rows > 0 && what.last_row > what.terminal_rows;
        add(control_sequence_introducer);
        char digits[12];
        int count = 0;
        for (int row = below_the_bottom ? what.terminal_rows : what.last_row; row > 0 && count < 11;
             row /= 10) {
            // Lowest digit first: 24 is stored as 4, 2, and the next loop sends it backwards.
            digits[count++] = static_cast<char>('0' + row % 10);
        }
        while (count > 0) {
            add(std::string_view(&digits[--count], 1));
        }
        add("H");
        if (what.line_end || below_the_bottom) {
            add("\r\n");
        }
    }
    return length;
}

} // namespace talmeron::sequence

// Every control sequence the program sends to a terminal, named once. Each mode the program sets
// stands beside the sequence that undoes it, so that one reading shows the way out undoing the way
// in; the give-back order (the reverse of the set-up) is spelled out at the end.
#pragma once

#include <cstddef>
#include <string_view>

namespace talmeron::sequence {

// A mode as it is set and as it is given back to the terminal's own.
struct Mode {
    std::string_view set;
    std::string_view reset;
};

// Set up at start, while the keyboard is the terminal.
// Pasted text arrives between CSI 200 ~ and CSI 201 ~, so none of it is taken for a key.
inline constexpr Mode bracketed_paste{"\x1b[?2004h", "\x1b[?2004l"};
// Kitty keyboard protocol flags, pushed once the terminal has answered the query: disambiguate
// (1), event types (2), all keys as escape codes (8) and the text they type (16), so that
// Ctrl+Break, Pause, Ctrl+PrtSc, the lock keys and releases reach the keyboard watcher. The pop
// takes the terminal's own flags back off its stack.
inline constexpr Mode keyboard_flags{"\x1b[>27u", "\x1b[<u"};

// Set by the renderer while it draws.
// Light grey on black, or only the attributes reset when NO_COLOR asks for the terminal's own.
inline constexpr Mode colours{"\x1b[0;37;40m", "\x1b[0m"};
inline constexpr std::string_view own_colours = colours.reset;
// DECTCEM: hidden while output is written and whenever no entry waits for a key.
inline constexpr Mode hidden_cursor{"\x1b[?25l", "\x1b[?25h"};
// DECSCUSR: a steady underline for overwrite mode, a steady block standing in for the lower-half
// block of insert mode; 0 is the terminal's own shape.
inline constexpr Mode underline_cursor{"\x1b[4 q", "\x1b[0 q"};
inline constexpr Mode block_cursor{"\x1b[2 q", "\x1b[0 q"};
// The Linux console sizes its cursor by its own sequence: underline, lower half, its default.
inline constexpr Mode linux_underline_cursor{"\x1b[?2c", "\x1b[?0c"};
inline constexpr Mode linux_lower_half_cursor{"\x1b[?4c", "\x1b[?0c"};
// DECSTBM: a scroll region of rows 1 to N (the prefix, then N and the final byte) so that a line
// feed on the text area's last row scrolls it alone; reset, it is the whole screen again and the
// cursor goes home.
inline constexpr std::string_view scroll_region_prefix = "\x1b[1;";
inline constexpr char scroll_region_final = 'r';
inline constexpr std::string_view whole_screen_scroll_region = "\x1b[r";

// Queries sent after the first frame; their answers come back among the keys and never block
// start-up.
// The kitty keyboard protocol's flags: answered only by a terminal that speaks it.
inline constexpr std::string_view keyboard_flags_query = "\x1b[?u";
// Primary device attributes: every terminal answers, so it fences the query above.
inline constexpr std::string_view device_attributes_query = "\x1b[c";

// Drawing.
inline constexpr std::string_view cursor_home = "\x1b[H";
inline constexpr std::string_view erase_screen = "\x1b[2J";
inline constexpr std::string_view control_sequence_introducer = "\x1b[";

// What the set-up did, and so what the way out undoes.
struct GiveBack {
    bool keyboard_flags_pushed = false;
    bool bracketed_paste = false;
    bool linux_console = false;
    // Where the last text ends: the cursor goes to its row, and to the next when the text ends
    // within the row, so that the shell's prompt comes below it. 0 when nothing was drawn.
    int last_row = 0;
    bool line_end = false;
    // The terminal's rows now, 0 when unknown: a terminal made shorter than that row shows the
    // text down to its last row, and the cursor goes below that.
    int terminal_rows = 0;
};

// The terminal given back, in the reverse of the set-up: keyboard flags popped, bracketed paste
// off, the whole screen as scroll region, attributes reset, the terminal's own cursor shape, the
// cursor shown, then the cursor below the last text. Every item begins with Esc, which also ends
// a sequence that a write cut short had begun. The bytes go into `out` (at most
// `capacity`); returns their length. It only copies, so a signal handler may call it.
std::size_t give_back(const GiveBack& what, char* out, std::size_t capacity);
inline constexpr std::size_t give_back_capacity = 96;

} // namespace talmeron::sequence

// The only place that knows which descriptors are the terminal: the keyboard's and the screen's,
// the modes each of them needs, the window size, and writes that wait for a slow terminal or
// pipe without ever failing the program.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <termios.h>

namespace talmeron {

struct TerminalSize {
    int columns;
    int rows;
};

// One terminal's modes as found and as the program wants them.
struct ModeChange {
    int fd = -1;
    termios saved{};
    termios wanted{};
};

// The terminals whose modes the program changes: the keyboard's, and the screen's when it is
// another terminal.
struct ModeChanges {
    std::array<ModeChange, 2> changes{};
    std::size_t count = 0;
};

class Tty {
public:
    // Takes the standard handles as they are: keys come from the standard input when it is a
    // terminal; the screen goes to the standard output when it is one, else to /dev/tty.
    Tty();
    ~Tty();
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;

    bool input_is_console() const { return input_is_console_; }
    bool output_is_console() const { return output_is_console_; }
    bool has_screen() const { return screen_fd_ >= 0; }
    int input_fd() const { return 0; }
    // The screen's terminal, opened a second time without blocking where it can be: a write
    // that waits for it waits in poll, and the open file that the shell shares stays as it was.
    int screen_fd() const { return writer_fd_; }

    TerminalSize size() const;
    // The keyboard's terminal raw: keys byte by byte, unechoed, the terminal's own keys off, no
    // output processing; the screen's terminal, when another, without output processing. Read
    // now, so that the modes saved are those the terminal has when the program takes it.
    ModeChanges mode_changes() const;
    // Whether the keyboard's terminal is the process's to read: its foreground process group.
    bool keyboard_in_foreground() const;

    // Writes everything, waiting for a terminal or pipe that takes bytes slowly; errors are
    // ignored. With a patience (in milliseconds) it gives up once it has waited that long, so a
    // terminal that takes nothing (flow stopped) cannot hold the caller for good. Only write(2)
    // and poll(2), so the signal handlers use it too. False when not everything was written.
    static bool write_all(int fd, std::string_view bytes, int patience_ms = -1);

private:
    bool input_is_console_;
    bool output_is_console_;
    int screen_fd_ = -1;
    bool owns_screen_fd_ = false;
    int writer_fd_ = -1;
    bool owns_writer_fd_ = false;
    int mode_fd_ = -1;         // the keyboard's terminal, whose modes are made raw
    int other_screen_fd_ = -1; // the screen's terminal when it is another one
};

} // namespace talmeron

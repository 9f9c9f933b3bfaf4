// The only place that knows termios: which descriptors are the terminal, raw mode and its undoing,
// the window size, and writes that never fail the program.
#pragma once

#include <string_view>
#include <termios.h>

namespace talmeron {

struct TerminalSize {
    int columns;
    int rows;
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
    int screen_fd() const { return screen_fd_; }

    TerminalSize size() const;
    void enter_raw_mode();
    // Puts the saved modes back; safe to call more than once.
    void restore_modes();

    int mode_fd() const { return raw_ ? mode_fd_ : -1; }
    const termios& saved_modes() const { return saved_; }
    const termios& raw_modes() const { return raw_modes_; }

    // Writes everything, retrying interrupted writes; errors are ignored. Only write(2), so the
    // signal handlers use it too.
    static void write_all(int fd, std::string_view bytes);

private:
    bool input_is_console_;
    bool output_is_console_;
    int screen_fd_ = -1;
    bool owns_screen_fd_ = false;
    int mode_fd_ = -1; // the terminal whose modes were changed
    termios saved_{};
    termios raw_modes_{};
    bool raw_ = false;
};

} // namespace talmeron

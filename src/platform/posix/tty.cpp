#include "platform/posix/tty.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace talmeron {

Tty::Tty() : input_is_console_(isatty(0) == 1), output_is_console_(isatty(1) == 1) {
    if (output_is_console_) {
        screen_fd_ = 1;
    } else {
        screen_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        owns_screen_fd_ = screen_fd_ >= 0;
    }
    mode_fd_ = input_is_console_ ? 0 : screen_fd_;
}

Tty::~Tty() {
    restore_modes();
    if (owns_screen_fd_) {
        close(screen_fd_);
    }
}

TerminalSize Tty::size() const {
    winsize size{};
    if (screen_fd_ >= 0 && ioctl(screen_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
        size.ws_row > 0) {
        return {size.ws_col, size.ws_row};
    }
    return {80, 25};
}

void Tty::enter_raw_mode() {
    if (mode_fd_ < 0 || raw_ || tcgetattr(mode_fd_, &saved_) != 0) {
        return;
    }
    termios raw = saved_;
    // Keys arrive byte by byte and unechoed; Ctrl+C, Ctrl+S and Ctrl+Z are keys of the editor;
    // output is not processed, so a line feed moves down without returning.
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(mode_fd_, TCSADRAIN, &raw) == 0) {
        raw_ = true;
        raw_modes_ = raw;
    }
}

void Tty::restore_modes() {
    if (raw_) {
        tcsetattr(mode_fd_, TCSADRAIN, &saved_);
        raw_ = false;
    }
}

void Tty::write_all(int fd, std::string_view bytes) {
    while (!bytes.empty() && fd >= 0) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written <= 0) {
            if (written < 0 && errno == EINTR) {
                continue;
            }
            return; // a closed pipe or a full disk must not stop the program
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace talmeron

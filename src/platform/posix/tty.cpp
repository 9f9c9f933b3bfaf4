#include "platform/posix/tty.hpp"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace talmeron {

namespace {

// A terminal whose flow is stopped says it takes bytes and then takes none: asked again after
// this long rather than at once, so the wait does not spin.
constexpr int retry_ms = 20;

bool same_terminal(int a, int b) {
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

// The device number of a pseudo-terminal: this major, and its number under /dev/pts as the minor.
constexpr unsigned int pseudo_terminal_major = 136;

// `fd`'s terminal opened a second time for writing without blocking: by its name under /dev/pts
// where it is a pseudo-terminal and that name is the very same file, else through /proc, whose
// descriptor links are ten times slower to open in a new process (some 40 us).
int open_again(int fd) {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) &&
        major(status.st_rdev) == pseudo_terminal_major) {
        const std::string name = "/dev/pts/" + std::to_string(minor(status.st_rdev));
        const int own = open(name.c_str(), flags);
        struct stat own_status {};
        if (own >= 0 && fstat(own, &own_status) == 0 && own_status.st_dev == status.st_dev &&
            own_status.st_ino == status.st_ino) {
            return own;
        }
        if (own >= 0) {
            close(own); // another instance's terminal of that number
        }
    }
    return open(("/proc/self/fd/" + std::to_string(fd)).c_str(), flags);
}

long now_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

} // namespace

Tty::Tty() : input_is_console_(isatty(0) == 1), output_is_console_(isatty(1) == 1) {
    if (output_is_console_) {
        screen_fd_ = 1;
    } else {
        screen_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        owns_screen_fd_ = screen_fd_ >= 0;
    }
    writer_fd_ = screen_fd_;
    if (screen_fd_ >= 0) {
        const int own = open_again(screen_fd_);
        if (own >= 0 && same_terminal(own, screen_fd_)) {
            writer_fd_ = own;
            owns_writer_fd_ = true;
        } else if (own >= 0) {
            close(own);
        }
    }
    mode_fd_ = input_is_console_ ? 0 : screen_fd_;
    if (input_is_console_ && output_is_console_ && !same_terminal(0, 1)) {
        other_screen_fd_ = 1;
    }
}

Tty::~Tty() {
    if (owns_writer_fd_) {
        close(writer_fd_);
    }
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

ModeChanges Tty::mode_changes() const {
    ModeChanges result;
    ModeChange keyboard{mode_fd_, {}, {}};
    if (mode_fd_ >= 0 && tcgetattr(mode_fd_, &keyboard.saved) == 0) {
        termios& raw = keyboard.wanted;
        raw = keyboard.saved;
        // Keys arrive byte by byte and unechoed; Ctrl+C, Ctrl+S and Ctrl+Z are keys of the
        // editor; output is not processed, so a line feed moves down without returning.
        raw.c_iflag &=
            ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        result.changes[result.count++] = keyboard;
    }
    ModeChange screen{other_screen_fd_, {}, {}};
    if (other_screen_fd_ >= 0 && tcgetattr(other_screen_fd_, &screen.saved) == 0) {
        // Another terminal shows the screen: only its output processing goes, as on the
        // keyboard's; what is typed there is left to whoever reads it.
        screen.wanted = screen.saved;
        screen.wanted.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        result.changes[result.count++] = screen;
    }
    return result;
}

bool Tty::keyboard_in_foreground() const {
    return mode_fd_ >= 0 && tcgetpgrp(mode_fd_) == getpgrp();
}

bool Tty::write_all(int fd, std::string_view bytes, int patience_ms) {
    const long give_up_at = patience_ms >= 0 ? now_ms() + patience_ms : 0;
    bool said_ready = false;
    while (!bytes.empty() && fd >= 0) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            said_ready = false;
            continue;
        }
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false; // a closed pipe or a full disk must not stop the program
        }
        int wait_ms = -1;
        if (patience_ms >= 0) {
            const long left = give_up_at - now_ms();
            if (left <= 0) {
                return false;
            }
            wait_ms = static_cast<int>(left);
        }
        // Not a failure: the terminal or pipe is slower than the program.
        if (said_ready) {
            poll(nullptr, 0, wait_ms < 0 || wait_ms > retry_ms ? retry_ms : wait_ms);
            said_ready = false;
        } else {
            pollfd ready{fd, POLLOUT, 0};
            said_ready = poll(&ready, 1, wait_ms) > 0;
        }
    }
    return bytes.empty();
}

} // namespace talmeron

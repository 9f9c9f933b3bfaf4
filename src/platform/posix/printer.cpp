#include "platform/posix/printer.hpp"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talmeron {

namespace {

using Clock = std::chrono::steady_clock;

// The waits are short, so that a break is taken at once.
constexpr int moment_ms = 20;

bool is_fifo(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

[[noreturn]] void raise_printer_error(int system_error, const FailureSite& site) {
    raise_failure(static_cast<std::uint16_t>(printer_error(system_error)), site);
}

} // namespace

int printer_error(int system_error) {
    switch (system_error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return error_device_unavailable;
    case ENOSPC:
        return error_out_of_paper;
    case EAGAIN:
    case EBUSY:
    case ETIMEDOUT:
        return error_device_timeout;
    case EIO:
        return error_device_fault;
    default:
        return error_device_io;
    }
}

Printer::Printer(std::string path, bool create, std::function<void()> while_waiting)
    : path_(std::move(path)), create_(create), while_waiting_(std::move(while_waiting)) {}

Printer::~Printer() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void Printer::wait_a_moment() {
    poll(nullptr, 0, moment_ms);
    if (while_waiting_) {
        while_waiting_();
    }
}

void Printer::open_device(Clock::time_point deadline, const FailureSite& site) {
    // Never blocking: neither a FIFO without a reader nor a serial line without carrier holds the
    // program in open().
    const int flags =
        O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (create_ ? O_CREAT : 0);
    for (;;) {
        fd_ = open(path_.c_str(), flags, 0666);
        if (fd_ >= 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        // A FIFO that nobody reads yet is a printer that is not ready.
        if (errno != ENXIO || !is_fifo(path_)) {
            raise_printer_error(errno, site);
        }
        if (Clock::now() >= deadline) {
            raise_failure(error_device_timeout, site);
        }
        wait_a_moment();
    }
}

void Printer::write(std::string_view bytes, const FailureSite& site) {
    Clock::time_point deadline = Clock::now() + patience;
    if (fd_ < 0) {
        open_device(deadline, site);
    }
    bool said_ready = false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            deadline = Clock::now() + patience; // a slow printer is no stuck one
            said_ready = false;
            continue;
        }
        if (written == 0) {
            raise_failure(error_device_io, site);
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            raise_printer_error(errno, site);
        }
        if (Clock::now() >= deadline) {
            raise_failure(error_device_timeout, site);
        }
        // A device that cannot say when it is ready (poll always says so) is asked again after
        // a moment rather than at once.
        pollfd ready{fd_, POLLOUT, 0};
        if (said_ready) {
            wait_a_moment();
            said_ready = false;
        } else {
            said_ready = poll(&ready, 1, moment_ms) > 0;
            if (while_waiting_) {
                while_waiting_();
            }
        }
    }
}

} // namespace talmeron

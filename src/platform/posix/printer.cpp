#include "platform/posix/printer.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/runtime_failure.hpp"

namespace talmeron {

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

Printer::~Printer() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

void Printer::write(std::string_view bytes) {
    if (fd_ < 0) {
        // Never created: a printer that is not there is unavailable, not a new file.
        fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            raise_failure(static_cast<std::uint16_t>(printer_error(errno)));
        }
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            raise_failure(static_cast<std::uint16_t>(printer_error(errno)));
        }
        if (written == 0) {
            raise_failure(error_device_io);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace talmeron

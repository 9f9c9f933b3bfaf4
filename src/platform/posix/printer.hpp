// The standard printer device: the file or device that TALMERON_PRINTER names, /dev/lp0 by
// default, opened when printer echo first writes to it. A printer that takes no byte for a few
// seconds is not ready ("Device timeout"); it is never waited on for good.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "core/runtime_failure.hpp"

namespace talmeron {

// The device error of a failed open or write, from the system's error number: 24 "Device
// timeout", 25 "Device fault", 27 "Out of paper", 57 "Device I/O error", 68 "Device unavailable".
int printer_error(int system_error);

class Printer {
public:
    // How long a printer may take no byte (or, for a FIFO, have no reader) before it is not ready.
    static constexpr std::chrono::seconds patience{5};

    // `create`: a file that does not exist yet is created, in a folder that does, as a user who
    // names a log file expects; the default device is never created. `while_waiting` runs every
    // few milliseconds while the printer is not ready, and may end the wait by throwing.
    Printer(std::string path, bool create, std::function<void()> while_waiting);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Writes everything or raises the run-time failure of the device error at `site`.
    void write(std::string_view bytes, const FailureSite& site);

private:
    void open_device(std::chrono::steady_clock::time_point deadline, const FailureSite& site);
    void wait_a_moment();

    std::string path_;
    bool create_;
    std::function<void()> while_waiting_;
    int fd_ = -1;
};

} // namespace talmeron

// The standard printer device: the file or device that TALMERON_PRINTER names, /dev/lp0 by
// default, opened when printer echo first writes to it.
#pragma once

#include <string>
#include <string_view>

namespace talmeron {

// The device error of a failed open or write, from the system's error number: 24 "Device
// timeout", 25 "Device fault", 27 "Out of paper", 57 "Device I/O error", 68 "Device unavailable".
int printer_error(int system_error);

class Printer {
public:
    explicit Printer(std::string path) : path_(std::move(path)) {}
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Writes everything or raises the run-time failure of the device error.
    void write(std::string_view bytes);

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace talmeron

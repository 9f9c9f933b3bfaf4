// The run-time failure: final, never a value handed back to a caller. The frame catches it around
// the dialogue and writes the report.
#pragma once

#include <cstdint>

namespace talmeron {

// Run-time error numbers that the program's operations raise.
enum ErrorNumber : std::uint16_t {
    error_illegal_function_call = 5,
    error_overflow = 6,
    error_division_by_zero = 11,
    error_type_mismatch = 13,
    error_device_timeout = 24,
    error_device_fault = 25,
    error_out_of_paper = 27,
    error_device_io = 57,
    error_device_unavailable = 68,
};

inline constexpr int no_line_label = 0;

// Where a failure arose: the file and line of the call that raised it, filled in at the call site.
struct FailureSite {
    const char* file;
    unsigned line;
    constexpr FailureSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
        : file(file), line(line) {}
};

struct RuntimeFailure {
    std::uint16_t error_number;
    int label; // of the nearest labelled place at or before the failing step; 0 for none
    // The failing step, from which the report derives a code address that is stable run to run.
    FailureSite site;
};

// Each labelled routine declares its line label for the steps it runs; a failure is reported with
// the innermost one.
class LineLabel {
public:
    explicit LineLabel(int label) : outer_(current_) { current_ = label; }
    ~LineLabel() { current_ = outer_; }
    LineLabel(const LineLabel&) = delete;
    LineLabel& operator=(const LineLabel&) = delete;

    static int current() { return current_; }

private:
    int outer_;
    static thread_local int current_;
};

[[noreturn]] void raise_failure(std::uint16_t error_number, FailureSite site = {});

} // namespace talmeron

// The run-time failure: final, never a value handed back to a caller. The frame catches it around
// the dialogue and writes the report.
#pragma once

#include <cstdint>
#include <source_location>

namespace talmeron {

// Run-time error numbers that the program's operations raise.
enum ErrorNumber : std::uint16_t {
    error_illegal_function_call = 5,
    error_overflow = 6,
    error_division_by_zero = 11,
    error_type_mismatch = 13,
};

struct RuntimeFailure {
    std::uint16_t error_number;
    // The failing step, from which the report derives a code address that is stable run to run.
    std::source_location site;
};

[[noreturn]] void raise_failure(std::uint16_t error_number,
                                std::source_location site = std::source_location::current());

} // namespace talmeron

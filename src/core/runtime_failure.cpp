/*
 * Throws failures carrying the thread's current label, read before unwinding restores the outer
 * ones.
 */
#include "core/runtime_failure.hpp"

namespace talmeron {

thread_local int LineLabel::current_ = no_line_label;

void raise_failure(std::uint16_t error_number, FailureSite site) {
    throw RuntimeFailure{error_number, LineLabel::current(), site};
}

} // namespace talmeron

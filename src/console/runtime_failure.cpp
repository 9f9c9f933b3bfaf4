/*
 * Throws the failure by value; the default site is the caller's own line.
 */
#include "console/runtime_failure.hpp"

namespace talmeron {

void raise_failure(std::uint16_t error_number, std::source_location site) {
    throw RuntimeFailure{error_number, site};
}

} // namespace talmeron

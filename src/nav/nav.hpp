// talmeron-nav from its arguments to its exit status, without any system call: the entry hands
// it the moment now and writes the two texts it gives back.
#pragma once

#include <string>
#include <vector>

#include "almanac/time_scales.hpp"

namespace talmeron {

struct NavOutcome {
    int status = 0;
    std::string out; // the standard output
    std::string err; // the standard error
};

// `arguments` without the program's name.
NavOutcome run_nav(const std::vector<std::string>& arguments, const CivilTime& now);

} // namespace talmeron

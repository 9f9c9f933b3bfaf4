#include "core/numeric.hpp"

#include <cmath>

namespace talmeron {

// The standard functions for long double, the type's own for the software one.
using std::fabs;
using std::floor;
using std::trunc;

ext absolute_value(ext value) {
    return fabs(value);
}

ext sign(ext value) {
    if (value < 0) {
        return -1;
    }
    if (value > 0) {
        return 1;
    }
    return value;
}

ext truncation(ext value) {
    return trunc(value);
}

ext floor_value(ext value) {
    return floor(value);
}

} // namespace talmeron

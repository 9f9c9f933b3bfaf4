#include "core/numeric.hpp"

#include <cmath>

namespace talmeron {

// Each calls the working type's own function under its C library name: std's for long double,
// the software type's, found through its argument, for that.
ext absolute_value(ext value) {
    using std::fabs;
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
    using std::trunc;
    return trunc(value);
}

ext floor_value(ext value) {
    using std::floor;
    return floor(value);
}

} // namespace talmeron

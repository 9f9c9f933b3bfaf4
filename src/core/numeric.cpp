#include "core/numeric.hpp"

#include <cmath>

namespace talmeron {

ext absolute_value(ext value) {
    return std::fabs(value);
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
    return std::trunc(value);
}

ext floor_value(ext value) {
    return std::floor(value);
}

} // namespace talmeron

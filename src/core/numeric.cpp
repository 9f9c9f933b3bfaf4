#include "core/numeric.hpp"

#include <cmath>

namespace talmeron {

ext absolute_value(ext value) {
    return extended::fabs(value);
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
    return extended::trunc(value);
}

ext floor_value(ext value) {
    return extended::floor(value);
}

} // namespace talmeron

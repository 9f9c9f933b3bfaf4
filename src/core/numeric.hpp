// The numeric primitives every formula shares: magnitude, the three-valued sign, and the two ways
// of dropping a fraction.
#pragma once

#include "core/floating_point.hpp"

namespace talmeron {

ext absolute_value(ext value);
// -1, 1, or the value itself for either zero.
ext sign(ext value);
// Drops the fraction, toward zero.
ext truncation(ext value);
// The largest whole number not above the value.
ext floor_value(ext value);

} // namespace talmeron

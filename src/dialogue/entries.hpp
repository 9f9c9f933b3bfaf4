#pragma once

#include <string>

#include "console/console.hpp"

namespace talmeron {

// Shows the held value in brackets and takes a line; an empty line keeps the value, any other
// replaces it (numbers through the lenient parse).
void enter_number(Console& console, double& value);
void enter_sign(Console& console, std::string& value);

} // namespace talmeron

// What the process environment says: the values of its entries, and how the terminal wants the
// screen drawn (the locale's character set, NO_COLOR, the Linux console).
#pragma once

#include <optional>
#include <string>

#include "terminal/screen_renderer.hpp"

namespace talmeron {

std::optional<std::string> environment_value(const char* name);

RenderOptions render_options_from_environment();

} // namespace talmeron

// What the process environment says: the values of its entries, and how the terminal wants the
// screen drawn (the locale's character set, NO_COLOR, the Linux console).
#pragma once

#include <optional>
#include <string>

#include "terminal/screen_renderer.hpp"

namespace talmeron {

std::optional<std::string> environment_value(const char* name);

// All but the character set, which is the locale's (UTF-8 until read_character_set reads it):
// from NO_COLOR and TERM alone.
RenderOptions render_options_from_environment();
// The locale's character set into `options`: UTF-8, an 8-bit set's own bytes, or the raw code
// page bytes of the C and POSIX locales. Reads the locale's files.
void read_character_set(RenderOptions& options);

} // namespace talmeron

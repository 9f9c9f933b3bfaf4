#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talmeron {

// The text that an accepted entry gives: leading blanks skipped, a quoted text taken whole, an
// unquoted one up to its end with trailing blanks removed. None when the entry is rejected: a
// comma outside double quotes, or anything but blanks after the closing quote.
std::optional<std::string> entry_result(std::string_view entry);

} // namespace talmeron

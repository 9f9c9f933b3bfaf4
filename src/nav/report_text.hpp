// The pass's lines as the screen shows them, written through the screen's own report code into a
// text: a console whose sink is a text stream, its characters turned from code page 437 to UTF-8
// and its CR LF line ends to LF.
#pragma once

#include <string>
#include <string_view>

#include "solution/prime_vertical.hpp"

namespace talmeron {

// The echo line, an empty line and the six result lines of a pass.
std::string pass_report_text(double lat, std::string_view lat_sign, double dec,
                             std::string_view dec_sign, const CrossingResult& result);

} // namespace talmeron

#pragma once

#include <string_view>

#include "console/console.hpp"

namespace talmeron {

// The line above the report: the magnitudes of latitude and declination in degrees and minutes,
// their names as entered, and the case, "SAME NAME" or "CONTRARY NAME".
void write_echo_line(Console& console, double lat, std::string_view lat_sign, double dec,
                     std::string_view dec_sign);

} // namespace talmeron

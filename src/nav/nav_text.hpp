// The texts of talmeron-nav's values: angles and times as a navigator types them, and as the
// almanac prints them (degrees and minutes to 0.1').
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "almanac/time_scales.hpp"

namespace talmeron {

// Which names an angle may carry: N and S, E and W, or none.
enum class AngleKind { latitude, longitude, declination, plain };

// 40°30.0'S, 40 30.0 S, 40-30.0S, 40.5S, -40.5, S40 30 (E and W for a longitude; seconds may
// follow the minutes): north and east positive. None when the text is not such an angle or is out
// of range (a latitude or declination beyond 90, a longitude beyond 180, minutes of 60 or more).
std::optional<double> parse_angle(std::string_view text, AngleKind kind);

// The forms parse_angle accepts, for a message.
std::string angle_forms(AngleKind kind);

// A plain decimal number, the whole text.
std::optional<double> parse_number_text(std::string_view text);

// 2026-12-25T14:30:00Z, 2026-12-25T14:30Z, 2026-12-25 14:30, 2026-12-25 14:30:05.5 (UTC).
std::optional<CivilTime> parse_time(std::string_view text);
// 2026-12-25.
std::optional<CivilTime> parse_date(std::string_view text);

// 37°28.6' (0 up to 360).
std::string hour_angle_text(double degrees);
// S 23°23.0' (a name before, as the almanac's daily pages have it).
std::string declination_text(double degrees);
// 40°30.0'S and 073°00.0'W.
std::string position_text(double degrees, AngleKind kind);
// An altitude right in nine columns, a minus sign where it is below: " 37°40.3'", " -7°42.8'".
std::string altitude_text(double degrees);
// A true azimuth to a tenth of a degree: 090.0°.
std::string zn_text(double zn);
// Minutes of arc to a tenth: 16.3'.
std::string minutes_text(double degrees);

// 2026-12-25T14:30:00Z, the second rounded.
std::string iso_time(const Instant& instant);
std::string iso_date(const CivilTime& date);
// 14:30:05
std::string clock_text(const Instant& instant);

} // namespace talmeron

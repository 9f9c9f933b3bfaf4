// What the page's script receives of each pass (through web_page_calls.hpp, every call into the
// page): one JSON record each, written here alone, with every text the page shows already made by
// the program's own formatters, so that the script only lays strings out. Numbers have 17
// significant digits, so that they read back as the same doubles; texts are UTF-8.
//
// A pass begins:  {"lat":L,"dec":D,"latSign":"N","decSign":"S"}
// Its report:     the same fields and "result":{"contrary":B,"latBelowDec":B,"alt":A,"t":T,
//                 "z":Z,"znFirst":Z1,"znSecond":Z2}, "chart": its chart or null
// Its chart:      {"lat":L,"dec":D,"latText":"30°00.0' N","decText":"23°00.0' S",
//                 "path":[[zn,alt],...],
//                 "marks":[{"kind":"crossing","zn":Z,"alt":A,"znText":"90.00°",
//                           "altText":"51.39°"},...]}
// lat and dec are magnitudes in the pass records and signed (north positive) in the chart.
#pragma once

#include <string>
#include <string_view>

#include "dialogue/pass_listener.hpp"
#include "solution/pass_chart.hpp"

namespace talmeron {

// The name the page and its tests use for a kind.
std::string_view mark_kind_name(MarkKind kind);

// An angle of the chart as the report writes it: two decimals and the degree sign.
std::string chart_angle_text(double degrees);

// A latitude or declination magnitude as the echo line writes it, with its name as entered, if
// there is one.
std::string chart_position_text(double degrees, std::string_view name);

// lat_sign and dec_sign: the names as entered, in code page 437.
std::string pass_chart_json(const PassChart& chart, std::string_view lat_sign,
                            std::string_view dec_sign);

std::string pass_started_json(const PassValues& values);

// chart_json: pass_chart_json's record, or empty for a pass without a chart.
std::string report_written_json(const PassValues& values, const CrossingResult& result,
                                std::string_view chart_json);

} // namespace talmeron

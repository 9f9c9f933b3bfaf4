// The chart of a pass as the page receives it: one JSON text, every number written with 17
// significant digits, so that it reads back as the same double.
#pragma once

#include <string>

#include "solution/pass_chart.hpp"

namespace talmeron {

// {"lat":L,"dec":D,"path":[[zn,alt],...],"marks":[{"kind":"crossing","zn":Z,"alt":A},...]}
std::string pass_chart_json(const PassChart& chart);

} // namespace talmeron

#include "solution/pass_chart_json.hpp"

#include <cstdio>

namespace talmeron {

namespace {

// Seventeen significant digits read back as the same double, whatever it is; %g drops trailing
// zeros, so whole numbers stay short. (std::to_chars for doubles is not in every standard library
// the page is built with, and a shortest form would need a parse back, large in the page.)
void append_number(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    out += text;
}

void append_field(std::string& out, std::string_view name, double value) {
    out += '"';
    out += name;
    out += "\":";
    append_number(out, value);
}

} // namespace

std::string pass_chart_json(const PassChart& chart) {
    std::string out = "{";
    append_field(out, "lat", chart.lat);
    out += ',';
    append_field(out, "dec", chart.dec);
    out += ",\"path\":[";
    for (std::size_t i = 0; i < chart.path.size(); ++i) {
        out += i == 0 ? "[" : ",[";
        append_number(out, chart.path[i].position.zn);
        out += ',';
        append_number(out, chart.path[i].position.alt);
        out += ']';
    }
    out += "],\"marks\":[";
    for (std::size_t i = 0; i < chart.marks.size(); ++i) {
        const ChartMark& mark = chart.marks[i];
        out += i == 0 ? "{\"kind\":\"" : ",{\"kind\":\"";
        out += mark_kind_name(mark.kind);
        out += "\",";
        append_field(out, "zn", mark.position.zn);
        out += ',';
        append_field(out, "alt", mark.position.alt);
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace talmeron

#include "platform/web/page_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/utf8.hpp"
#include "number/number_text.hpp"
#include "report/deg_min.hpp"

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

// UTF-8 text as a JSON string. The texts are glyphs, never a control character: code page 437
// shows a glyph for each byte.
void append_string(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    out += '"';
}

// A JSON object written field by field, the commas between them its own.
class JsonObject {
public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
    ~JsonObject() { out_ += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    JsonObject& number(std::string_view name, double value) {
        append_number(field(name), value);
        return *this;
    }
    JsonObject& boolean(std::string_view name, bool value) {
        field(name) += value ? "true" : "false";
        return *this;
    }
    JsonObject& text(std::string_view name, std::string_view utf8) {
        append_string(field(name), utf8);
        return *this;
    }
    // The out string, with the name written, for a value of any other form.
    std::string& field(std::string_view name) {
        out_ += first_ ? "\"" : ",\"";
        first_ = false;
        out_ += name;
        out_ += "\":";
        return out_;
    }

private:
    std::string& out_;
    bool first_ = true;
};

std::string without_leading_blanks(const std::string& text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

void add_pass_values(JsonObject& record, const PassValues& values) {
    record.number("lat", values.lat)
        .number("dec", values.dec)
        .text("latSign", utf8_from_cp437(values.lat_sign))
        .text("decSign", utf8_from_cp437(values.dec_sign));
}

} // namespace

std::string_view mark_kind_name(MarkKind kind) {
    switch (kind) {
    case MarkKind::crossing:
        return "crossing";
    case MarkKind::nearest:
        return "nearest";
    case MarkKind::rising:
        return "rising";
    case MarkKind::setting:
        return "setting";
    case MarkKind::never_rises:
        return "never_rises";
    case MarkKind::never_sets:
        return "never_sets";
    }
    return "";
}

std::string chart_angle_text(double degrees) {
    return utf8_from_cp437(without_leading_blanks(format_picture("###.##", degrees)) +
                           std::string(degree_sign));
}

std::string chart_position_text(double degrees, std::string_view name) {
    std::string text = without_leading_blanks(deg_min_text(std::abs(degrees)));
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    return utf8_from_cp437(text);
}

std::string pass_chart_json(const PassChart& chart, std::string_view lat_sign,
                            std::string_view dec_sign) {
    std::string out;
    {
        JsonObject record(out);
        record.number("lat", chart.lat)
            .number("dec", chart.dec)
            .text("latText", chart_position_text(chart.lat, lat_sign))
            .text("decText", chart_position_text(chart.dec, dec_sign));
        std::string& path = record.field("path");
        path += '[';
        for (std::size_t i = 0; i < chart.path.size(); ++i) {
            path += i == 0 ? "[" : ",[";
            append_number(path, chart.path[i].position.zn);
            path += ',';
            append_number(path, chart.path[i].position.alt);
            path += ']';
        }
        path += ']';
        std::string& marks = record.field("marks");
        marks += '[';
        for (std::size_t i = 0; i < chart.marks.size(); ++i) {
            const ChartMark& mark = chart.marks[i];
            if (i != 0) {
                marks += ',';
            }
            JsonObject(marks)
                .text("kind", mark_kind_name(mark.kind))
                .number("zn", mark.position.zn)
                .number("alt", mark.position.alt)
                .text("znText", chart_angle_text(mark.position.zn))
                .text("altText", chart_angle_text(mark.position.alt));
        }
        marks += ']';
    }
    return out;
}

std::string pass_started_json(const PassValues& values) {
    std::string out;
    {
        JsonObject record(out);
        add_pass_values(record, values);
    }
    return out;
}

std::string report_written_json(const PassValues& values, const CrossingResult& result,
                                std::string_view chart_json) {
    std::string out;
    {
        JsonObject record(out);
        add_pass_values(record, values);
        JsonObject(record.field("result"))
            .boolean("contrary", result.contrary)
            .boolean("latBelowDec", result.lat_below_dec)
            .number("alt", result.alt)
            .number("t", result.t)
            .number("z", result.z)
            .number("znFirst", result.zn_first)
            .number("znSecond", result.zn_second);
        record.field("chart") += chart_json.empty() ? "null" : chart_json;
    }
    return out;
}

} // namespace talmeron

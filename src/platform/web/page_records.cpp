/*
 * Builds the JSON records of a pass: its values when it starts, its chart, and its result once the
 * report is written. Angles go out as plain numbers, and the chart adds display texts beside them.
 * Those texts and the signs are put together in code page 437 and converted to UTF-8 before they
 * enter a record. The finished chart record can be set whole into the report's record.
 */
#include "platform/web/page_records.hpp"

#include <algorithm>
#include <cmath>

#include "core/json_writer.hpp"
#include "core/utf8.hpp"
#include "number/number_text.hpp"
#include "report/deg_min.hpp"

namespace talmeron {

namespace {

std::string without_leading_blanks(const std::string& text) {
    // For text that is empty or all blanks the search gives npos, which substr would answer by
    // throwing; the size in its place gives an empty string.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Writes into an object that the caller has opened and will close, so further keys can follow.
void add_pass_values(JsonWriter& record, const PassValues& values) {
    record.key("lat")
        .value(values.lat)
        .key("dec")
        .value(values.dec)
        .key("latSign")
        .value(utf8_from_cp437(values.lat_sign))
        .key("decSign")
        .value(utf8_from_cp437(values.dec_sign));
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
    // Reached only by a value outside the kinds above.
    return "";
}

std::string chart_angle_text(double degrees) {
    // The degree sign is a code page 437 byte too, so it is joined on before the conversion, not
    // after.
    return utf8_from_cp437(without_leading_blanks(format_picture("###.##", degrees)) +
                           std::string(degree_sign));
}

std::string chart_position_text(double degrees, std::string_view name) {
    // The sign of the angle is dropped here, and the name alone tells the side: -33.5 and 33.5
    // give the same digits. The number under "lat" or "dec" keeps its sign.
    std::string text = without_leading_blanks(deg_min_text(std::abs(degrees)));
    if (!name.empty()) {
        text += ' ';
        text += name;
    }
    return utf8_from_cp437(text);
}

std::string pass_chart_json(const PassChart& chart, std::string_view lat_sign,
                            std::string_view dec_sign) {
    JsonWriter record;
    record.begin_object()
        .key("lat")
        .value(chart.lat)
        .key("dec")
        .value(chart.dec)
        .key("latText")
        .value(chart_position_text(chart.lat, lat_sign))
        .key("decText")
        .value(chart_position_text(chart.dec, dec_sign));
    record.key("path").begin_array();
    for (const PathPoint& point : chart.path) {
        // Each point is a bare pair without keys, so the order is the format: zn first, then alt.
        // An empty path leaves an empty array.
        record.begin_array().value(point.position.zn).value(point.position.alt).end_array();
    }
    record.end_array().key("marks").begin_array();
    for (const ChartMark& mark : chart.marks) {
        record.begin_object()
            .key("kind")
            .value(mark_kind_name(mark.kind))
            .key("zn")
            .value(mark.position.zn)
            .key("alt")
            .value(mark.position.alt)
            .key("znText")
            .value(chart_angle_text(mark.position.zn))
            .key("altText")
            .value(chart_angle_text(mark.position.alt))
            .end_object();
    }
    record.end_array().end_object();
    return record.text();
}

std::string pass_started_json(const PassValues& values) {
    JsonWriter record;
    record.begin_object();
    add_pass_values(record, values);
    record.end_object();
    return record.text();
}

std::string report_written_json(const PassValues& values, const CrossingResult& result,
                                std::string_view chart_json) {
    JsonWriter record;
    record.begin_object();
    add_pass_values(record, values);
    record.key("result")
        .begin_object()
        .key("contrary")
        .value(result.contrary)
        .key("latBelowDec")
        .value(result.lat_below_dec)
        .key("alt")
        .value(result.alt)
        .key("t")
        .value(result.t)
        .key("z")
        .value(result.z)
        .key("znFirst")
        .value(result.zn_first)
        .key("znSecond")
        .value(result.zn_second)
        .end_object()
        .key("chart");
    // The key "chart" has been written and needs exactly one value. Text that is there goes in as
    // it stands, unquoted, so it must be one complete JSON value such as pass_chart_json returns.
    if (chart_json.empty()) {
        record.null();
    } else {
        record.raw(chart_json);
    }
    record.end_object();
    return record.text();
}

} // namespace talmeron

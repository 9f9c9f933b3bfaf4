/*
 * Checks the texts and JSON records made from a solved pass. Angles and positions are tested
 * first, since the chart JSON contains them next to the raw numbers. The chart JSON is then
 * compared with a hand-made chart, searched for the marks of a solved one, and read back to show
 * that no number loses precision. The last test covers the records for a started pass and a
 * written report, with and without a chart.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/web/page_records.hpp"
#include "solution/pass.hpp"

namespace talmeron {
namespace {

// Solves first, because build_pass_chart works from the result that solve_pass fills in. If no
// chart comes back, the expectation fails but the test goes on with an empty chart instead of
// reading an empty optional.
PassChart chart_of(double LAT, const char* lat_sign, double DEC, const char* dec_sign) {
    CrossingResult result;
    solve_pass(LAT, lat_sign, DEC, dec_sign, result);
    const std::optional<PassChart> chart = build_pass_chart(LAT, lat_sign, DEC, result);
    EXPECT_TRUE(chart.has_value());
    return chart.value_or(PassChart{});
}

TEST(PageRecords, AnglesWithTwoDecimalsAsTheReportWritesThem) {
    // Halves up from the value's sixteen significant digits: 2.675 is 2.68 there, where a
    // binary rounding gives 2.67.
    const std::pair<double, const char*> cases[] = {
        {0, "0.00"},
        {90, "90.00"},
        {51.394653929809245, "51.39"},
        {2.675, "2.68"},
        {0.125, "0.13"},
        {0.005, "0.01"},
        {0.015, "0.02"},
        {1.005, "1.01"},
        {359.995, "360.00"},
        {89.99918971528191, "90.00"},
        {0.00081028471808652664, "0.00"},
        {-9.999999999999988, "-10.00"},
        {-0.001, "-0.00"},
        {-0.005, "-0.01"},
        {1e-20, "0.00"},
        {116.8193, "116.82"},
        {281.5984170624136, "281.60"},
        {179.9992, "180.00"},
        {12.344999999999999, "12.35"},
        {-89.999, "-90.00"},
    };
    // The degree sign is added here, so the table holds only digits. A value that rounds to zero
    // keeps its minus, and 359.995 becomes 360.00 without wrapping to 0.
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(chart_angle_text(value), std::string(text) + "\u00B0") << value;
    }
}

TEST(PageRecords, PositionsAsTheEchoLineWritesThem) {
    const std::tuple<double, const char*, const char*> cases[] = {
        {30, "N", "30\u00B000.0' N"},
        {30 - 0.01 / 60, "N", "30\u00B000.0' N"},
        {0.00016666666488163173, "S", "0\u00B000.0' S"},
        {23.5, "N", "23\u00B030.0' N"},
        {10 + 9.9 / 60, "N", "10\u00B009.9' N"},
        {10 + 9.95 / 60, "N", "10\u00B010.0' N"},
        {12.5 / 60, "N", "0\u00B012.5' N"},
        {-5.5, "S", "5\u00B030.0' S"}, // the magnitude, named
        {-0.0, "", "0\u00B000.0'"},
        {23, "\x82\"<", "23\u00B000.0' \u00E9\"<"}, // a name as typed, in code page 437
    };
    // Rounding carries from minutes into degrees: 0.01 minutes below 30 degrees is written as 30
    // degrees 00.0 and never as 29 degrees 60.0.
    for (const auto& [value, name, text] : cases) {
        EXPECT_EQ(chart_position_text(value, name), text) << value;
    }
}

TEST(PageRecords, ChartJson) {
    PassChart chart;
    chart.lat = 30;
    chart.dec = -0.1;
    // Path points are written without their first value, so -180 and -42.5 do not appear below.
    // Numbers carry up to seventeen significant digits, hence -0.10000000000000001.
    chart.path = {{-180, {0, -37}}, {-42.5, {89.99999999999999, 0.1 + 0.2}}};
    chart.marks = {{MarkKind::never_rises, 0, {180, -1e-300}}};
    // The second name holds a quote, a backslash and code 1, which must come out as two JSON
    // escapes and the code page 437 character.
    EXPECT_EQ(pass_chart_json(chart, "N", "\"\\\x01"),
              "{\"lat\":30,\"dec\":-0.10000000000000001,\"latText\":\"30\u00B000.0' N\","
              "\"decText\":\"0\u00B006.0' \\\"\\\\\u263A\",\"path\":[[0,-37],"
              "[89.999999999999986,0.30000000000000004]],\"marks\":[{\"kind\":"
              "\"never_rises\",\"zn\":180,\"alt\":-1e-300,\"znText\":\"180.00\u00B0\","
              "\"altText\":\"-0.00\u00B0\"}]}");

    const std::string text = pass_chart_json(chart_of(30, "N", 23, "N"), "N", "N");
    EXPECT_NE(text.find("{\"kind\":\"crossing\",\"zn\":90,\"alt\":51.39"), std::string::npos);
    EXPECT_NE(text.find("\"znText\":\"90.00\u00B0\",\"altText\":\"51.39\u00B0\"}"),
              std::string::npos);
    // The leading brace and comma show that this crossing is not the first mark in the list.
    EXPECT_NE(text.find("},{\"kind\":\"crossing\",\"zn\":270,"), std::string::npos);
}

TEST(PageRecords, ChartJsonReadsBackAsTheSameDoubles) {
    const PassChart chart = chart_of(35, "S", 10, "N");
    const std::string text = pass_chart_json(chart, "S", "N");
    std::vector<double> written;
    for (const char* at = text.c_str(); *at != '\0'; ++at) {
        // A number counts only right after a colon, bracket or comma, so digits inside quoted
        // texts are skipped. The text opens with a brace, so at[-1] is never read before its
        // start.
        if ((*at == '-' || (*at >= '0' && *at <= '9')) &&
            (at[-1] == ':' || at[-1] == '[' || at[-1] == ',')) {
            char* end = nullptr;
            written.push_back(std::strtod(at, &end));
            // Stops on the number's last character, because the loop's own step then moves past
            // it.
            at = end - 1;
        }
    }
    // Collected in the order the JSON writes them: latitude, declination, path, then marks.
    std::vector<double> held{chart.lat, chart.dec};
    for (const PathPoint& point : chart.path) {
        held.push_back(point.position.zn);
        held.push_back(point.position.alt);
    }
    for (const ChartMark& mark : chart.marks) {
        held.push_back(mark.position.zn);
        held.push_back(mark.position.alt);
    }
    // Exact equality is intended: seventeen significant digits are enough to restore any double.
    EXPECT_EQ(written, held);
}

TEST(PageRecords, PassRecords) {
    const PassValues values{35, 10, "S", "\x82"};
    EXPECT_EQ(pass_started_json(values),
              "{\"lat\":35,\"dec\":10,\"latSign\":\"S\",\"decSign\":\"\u00E9\"}");
    CrossingResult result;
    // Only three fields are set; the others must appear in the record with their defaults, false
    // or 0.
    result.contrary = true;
    result.alt = 0.5;
    result.zn_second = 282.25;
    // An empty chart text becomes null. Otherwise the text goes in as it is, as an object and not
    // as a quoted string, which the last check shows.
    EXPECT_EQ(report_written_json(values, result, ""),
              "{\"lat\":35,\"dec\":10,\"latSign\":\"S\",\"decSign\":\"\u00E9\",\"result\":{"
              "\"contrary\":true,\"latBelowDec\":false,\"alt\":0.5,\"t\":0,\"z\":0,\"znFirst\":0,"
              "\"znSecond\":282.25},\"chart\":null}");
    EXPECT_NE(
        report_written_json(values, result, "{\"lat\":-35}").find(",\"chart\":{\"lat\":-35}}"),
        std::string::npos);
}

} // namespace
} // namespace talmeron

// Prints the chart record of one pass as the page receives it, for the chart's own tests:
//   chart_record LAT LAT_NAME DEC DEC_NAME    (magnitudes in degrees)
// The pass runs as the dialogue runs it, through solve_pass.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/web/page_records.hpp"
#include "solution/pass.hpp"

int main(int argc, char** argv) {
    using namespace talmeron;
    if (argc != 5) {
        std::fputs("usage: chart_record LAT LAT_NAME DEC DEC_NAME\n", stderr);
        return 2;
    }
    const double LAT = pass_latitude(std::abs(std::strtod(argv[1], nullptr)));
    const std::string lat_sign = argv[2];
    const double DEC = std::abs(std::strtod(argv[3], nullptr));
    const std::string dec_sign = argv[4];

    CrossingResult result;
    solve_pass(LAT, lat_sign, DEC, dec_sign, result);
    const std::optional<PassChart> chart = build_pass_chart(LAT, lat_sign, DEC, result);
    std::puts(chart ? pass_chart_json(*chart, lat_sign, dec_sign).c_str() : "null");
    return 0;
}

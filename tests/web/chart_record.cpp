// Prints the chart record of one pass as the page receives it, for the chart's own tests:
//   chart_record LAT LAT_NAME DEC DEC_NAME    (magnitudes in degrees)
// The pass runs as the dialogue runs it: contrary names when the two names differ, the
// latitude then negated for the solvers; a latitude of 0 becomes its stand-in value.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "solution/contrary_name.hpp"
#include "solution/pass_chart_json.hpp"
#include "solution/same_name.hpp"

int main(int argc, char** argv) {
    using namespace talmeron;
    if (argc != 5) {
        std::fputs("usage: chart_record LAT LAT_NAME DEC DEC_NAME\n", stderr);
        return 2;
    }
    double LAT = std::abs(std::strtod(argv[1], nullptr));
    if (LAT == 0) {
        LAT = 0.00016666666488163173;
    }
    const std::string lat_sign = argv[2];
    const double DEC = std::abs(std::strtod(argv[3], nullptr));
    const std::string dec_sign = argv[4];

    const bool contrary = lat_sign != dec_sign;
    const double solver_LAT = contrary ? -LAT : LAT;
    CrossingResult result;
    solve_same_name(solver_LAT, DEC, lat_sign, contrary, result);
    if (contrary) {
        solve_contrary_name(solver_LAT, DEC, lat_sign, result);
    }
    const std::optional<PassChart> chart = build_pass_chart(LAT, lat_sign, DEC, result);
    std::puts(chart ? pass_chart_json(*chart).c_str() : "null");
    return 0;
}

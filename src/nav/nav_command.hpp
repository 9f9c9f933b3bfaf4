// What each of talmeron-nav's subcommands receives: its arguments read, the moment "now", and the
// text it writes; a fault of the command line is thrown as a UsageError.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "almanac/bodies.hpp"
#include "almanac/time_scales.hpp"
#include "nav/nav_text.hpp"

namespace talmeron {

// A command line that cannot be carried out: the message names the fault; exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NavRequest {
    std::string command;
    std::vector<std::string> operands;
    std::map<std::string, std::vector<std::string>> options; // by name without "--"
    bool json = false;
    TimeOptions time;
    CivilTime now; // UTC, for "now" and a missing --at or --date

    bool has(const std::string& name) const { return options.count(name) != 0; }
    const std::string& option(const std::string& name) const { return options.at(name).front(); }
};

// The readers of values, each naming the text and the forms accepted when it cannot be read.
double angle_option(const NavRequest& request, const std::string& name, AngleKind kind,
                    const char* what);
double angle_operand(const std::string& text, AngleKind kind, const char* what);
double number_option(const NavRequest& request, const std::string& name, const char* what);
double number_text(const std::string& text, const char* what);
Body body_operand(const std::string& text);
// --at TIME, "now" or missing: the moment now.
Instant moment_option(const NavRequest& request);
// --date DATE, or today.
JulianDate date_option(const NavRequest& request, CivilTime* shown = nullptr);
void require_option(const NavRequest& request, const std::string& name);
void require_operands(const NavRequest& request, std::size_t count, const char* names);

// The subcommands; each returns the text for the standard output.
std::string almanac_command(const NavRequest& request);
std::string events_command(const NavRequest& request);
std::string solve_command(const NavRequest& request);
std::string table_command(const NavRequest& request);
std::string reduce_command(const NavRequest& request);
std::string compass_command(const NavRequest& request);

// The compass error of an observed bearing against a true azimuth, east positive, -180 to 180,
// and its text: "2.5° E".
double compass_error(double zn, double bearing);
std::string east_west_text(double degrees);

} // namespace talmeron

namespace talmeron {

struct CrossingResult;
// The pass for a signed latitude and declination, north positive, and its report's text.
CrossingResult solve_entry(double lat, double dec);
std::string pass_text(double lat, double dec, const CrossingResult& result);

} // namespace talmeron

// solve and table: the pass without the dialogue, through the same pass and report code.
#include <cmath>
#include <cstdio>

#include "core/json_writer.hpp"
#include "nav/nav_command.hpp"
#include "nav/report_text.hpp"
#include "solution/pass.hpp"

namespace talmeron {

namespace {

// One signed angle pair split into magnitudes and name letters, the form that solve_pass and
// pass_report_text take instead of signed degrees.
struct PassEntry {
    double lat; // magnitude, as the pass takes it
    std::string lat_sign;
    double dec;
    std::string dec_sign;
};

// A latitude of -33.5 becomes 33.5 and "S". Zero is not below zero, and neither is -0.0, so both
// carry "N".
PassEntry pass_entry(double lat, double dec) {
    return {std::abs(lat), lat < 0 ? "S" : "N", std::abs(dec), dec < 0 ? "S" : "N"};
}

// Writes keys only: the caller must have begun an object and must end it, which lets solve_command
// and table_command share these fields. The latitude goes through pass_latitude, as it does for
// the echo line.
void write_result_json(JsonWriter& json, const PassEntry& entry, const CrossingResult& result) {
    json.key("lat").value(pass_latitude(entry.lat)).key("lat_sign").value(entry.lat_sign);
    json.key("dec").value(entry.dec).key("dec_sign").value(entry.dec_sign);
    json.key("contrary").value(result.contrary).key("lat_below_dec").value(result.lat_below_dec);
    json.key("alt").value(result.alt).key("t").value(result.t).key("z").value(result.z);
    json.key("zn_first").value(result.zn_first).key("zn_second").value(result.zn_second);
}

} // namespace

// The pass of an entry: the same rule the dialogue follows, on a fresh result.
CrossingResult solve_entry(double lat, double dec) {
    const PassEntry entry = pass_entry(lat, dec);
    CrossingResult result;
    solve_pass(entry.lat, entry.lat_sign, entry.dec, entry.dec_sign, result);
    return result;
}

// Splits the angles again by the rule solve_entry used, so the signs shown match the result only
// if it was solved from the same lat and dec.
std::string pass_text(double lat, double dec, const CrossingResult& result) {
    const PassEntry entry = pass_entry(lat, dec);
    return pass_report_text(pass_latitude(entry.lat), entry.lat_sign, entry.dec, entry.dec_sign,
                            result);
}

// The operand count is checked before the operands are indexed. Both output forms are built from
// the one solved result.
std::string solve_command(const NavRequest& request) {
    require_operands(request, 2, "LAT and DEC");
    const double lat = angle_operand(request.operands[0], AngleKind::latitude, "latitude");
    const double dec = angle_operand(request.operands[1], AngleKind::declination, "declination");
    const CrossingResult result = solve_entry(lat, dec);
    if (request.json) {
        JsonWriter json;
        json.begin_object();
        write_result_json(json, pass_entry(lat, dec), result);
        json.end_object();
        return json.text();
    }
    return pass_text(lat, dec, result);
}

std::string table_command(const NavRequest& request) {
    require_operands(request, 1, "LAT");
    require_option(request, "dec");
    const double lat = angle_operand(request.operands[0], AngleKind::latitude, "latitude");
    // The three values are read as first declination, last declination and step.
    const auto& range = request.options.at("dec");
    const double from = angle_operand(range[0], AngleKind::declination, "declination");
    const double to = angle_operand(range[1], AngleKind::declination, "declination");
    // The sign of the step is dropped, since the order of the two ends alone sets the direction.
    const double step = std::abs(angle_operand(range[2], AngleKind::plain, "step"));
    if (step == 0) {
        throw UsageError("the step of --dec must not be 0");
    }
    // Counts both ends. From 0 to 0.3 by 0.1 the quotient comes out just under 3; the 1e-9 lifts
    // it back so that the floor gives 3, and with the first row there are 4.
    const double count = std::floor(std::abs(to - from) / step + 1e-9) + 1;
    // Tested while still a double, because a tiny step can give a count that no int holds and the
    // loop casts it.
    if (count > 10000) {
        throw UsageError("--dec gives more than 10000 declinations");
    }
    const double direction = to >= from ? 1 : -1;
    JsonWriter json;
    std::string out;
    if (request.json) {
        json.begin_object().key("lat").value(lat).key("passes").begin_array();
    } else {
        out = "LAT " + position_text(lat, AngleKind::latitude) +
              "\n Dec          Alt      t        LHA             Z        Zn\n";
    }
    for (int i = 0; i < static_cast<int>(count); ++i) {
        // Each declination is computed from the start, not added to the last one, so rounding
        // errors do not build up along the table.
        const double dec = from + direction * step * i;
        const CrossingResult result = solve_entry(lat, dec);
        if (request.json) {
            json.begin_object();
            write_result_json(json, pass_entry(lat, dec), result);
            json.end_object();
            continue;
        }
        char line[160];
        const char* note = result.contrary        ? "  contrary"
                           : result.lat_below_dec ? "  nearest, LAT < DEC"
                                                  : "";
        // Under LHA stand the two mirrored angles, t and 360 - t: a t of 60 shows 60.00 and
        // 300.00. A contrary pass shows altitude 0 here, while the JSON keeps result.alt as
        // solved.
        std::snprintf(line, sizeof line, "%s  %6.2f  %6.2f  %6.2f %6.2f  %6.2f  %6.2f %6.2f%s\n",
                      position_text(dec, AngleKind::declination).c_str(),
                      result.contrary ? 0.0 : result.alt, result.t, result.t, 360 - result.t,
                      result.z, result.zn_first, result.zn_second, note);
        out += line;
    }
    if (request.json) {
        json.end_array().end_object();
        return json.text();
    }
    return out;
}

} // namespace talmeron

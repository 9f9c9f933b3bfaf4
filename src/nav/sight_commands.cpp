// reduce and compass: the sight reduction with its corrections, and the compass check.
#include <cmath>
#include <cstdio>

#include "almanac/events.hpp"
#include "core/json_writer.hpp"
#include "nav/nav_command.hpp"

namespace talmeron {

namespace {

constexpr double radians_per_degree = M_PI / 180;

std::string signed_minutes(double degrees) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%+.1f'", std::floor(degrees * 600 + 0.5) / 10);
    return buffer;
}

// Refraction at an apparent altitude, degrees (Bennett's formula, the almanac's standard
// conditions: 10 °C, 1010 hPa).
double refraction(double apparent) {
    // The cotangent gives minutes of arc, and the division by 60 makes them degrees. At altitude 0
    // the angle is about 1.66°, which gives some 34.5' or 0.57°. The result is positive here;
    // reduce_command negates it.
    return 1.0 / std::tan((apparent + 7.31 / (apparent + 4.4)) * radians_per_degree) / 60;
}

} // namespace

// The remainder brings the difference into -180 to 180, so bearings on either side of north
// compare correctly: 5 less 355 is -350, which becomes 10. Positive is east.
double compass_error(double zn, double bearing) {
    return std::remainder(zn - bearing, 360.0);
}

// The magnitude is rounded before the letter is chosen, so 0.04 prints as 0.0° without E or W
// rather than as an error with a direction.
std::string east_west_text(double degrees) {
    char buffer[32];
    const double rounded = std::floor(std::abs(degrees) * 10 + 0.5) / 10;
    std::snprintf(buffer, sizeof buffer, "%.1f° %s", rounded,
                  rounded == 0  ? ""
                  : degrees > 0 ? "E"
                                : "W");
    std::string text = buffer;
    // Without a letter the format leaves a space at the end.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

// Works in degrees throughout: the sextant altitude is corrected step by step to the observed
// altitude, which is then compared with the altitude computed for the observer's position. Options
// given in minutes are divided by 60 on the way in.
std::string reduce_command(const NavRequest& request) {
    require_operands(request, 1, "a BODY");
    const Body body = body_operand(request.operands[0]);
    require_option(request, "at");
    const Instant instant = moment_option(request);
    const Observer observer{angle_option(request, "lat", AngleKind::latitude, "latitude"),
                            angle_option(request, "lon", AngleKind::longitude, "longitude")};
    const double hs = angle_option(request, "hs", AngleKind::plain, "sextant altitude");
    const double index_error =
        request.has("ie") ? number_option(request, "ie", "index error") / 60 : 0;
    const double eye = request.has("eye") ? number_option(request, "eye", "height of eye") : 0;
    // A negative height must not reach the square root in the dip.
    if (eye < 0 || eye > 1000) {
        throw UsageError("the height of eye '" + request.option("eye") +
                         "' is not between 0 and 1000 m");
    }
    bool upper = false;
    // Without the option the lower limb is taken.
    if (request.has("limb")) {
        if (request.option("limb") != "lower" && request.option("limb") != "upper") {
            throw UsageError("the limb '" + request.option("limb") +
                             "' is neither lower nor upper");
        }
        upper = request.option("limb") == "upper";
    }
    const Place place = position(body, instant);
    // Index error on the arc is taken off; the dip of the visible horizon below the true.
    const double ic = -index_error;
    // 1.76' times the root of the height in metres: an eye at 4 m gives 3.52', always lowering the
    // altitude.
    const double dip = -1.76 * std::sqrt(eye) / 60;
    const double ha = hs + ic + dip;
    // Taken at ha, not hs, because the formula wants the apparent altitude, with index error and
    // dip already removed.
    const double r = -refraction(ha);
    // The centre lies above the lower limb and below the upper, hence the sign. A body without a
    // semidiameter adds nothing.
    const double sd = place.sd ? (upper ? -*place.sd : *place.sd) : 0;
    // The horizontal parallax counts in full at the horizon and shrinks to nothing at the zenith.
    const double parallax = place.hp ? *place.hp * std::cos(ha * radians_per_degree) : 0;
    const double ho = ha + r + sd + parallax;
    const SkyPoint sky = sky_point(place, observer);
    // In minutes of arc: an observed 37.70° against a computed 37.65° is 3.0 toward. An exact
    // match also counts as toward.
    const double intercept = (ho - sky.alt) * 60;
    const char* toward = intercept >= 0 ? "toward" : "away";
    if (request.json) {
        JsonWriter json;
        json.begin_object().key("body").value(body.name).key("at").value(iso_time(instant));
        json.key("lat").value(observer.lat).key("lon").value(observer.lon);
        json.key("gha").value(place.gha).key("dec").value(place.dec).key("lha").value(sky.lha);
        json.key("hs").value(hs).key("ic").value(ic).key("dip").value(dip).key("ha").value(ha);
        // Semidiameter and parallax are passed as empty optionals when the body has none, which
        // keeps them distinct from a correction of zero.
        json.key("refraction")
            .value(r)
            .key("sd")
            .value(place.sd ? std::optional<double>(sd) : std::nullopt);
        json.key("parallax").value(place.hp ? std::optional<double>(parallax) : std::nullopt);
        json.key("ho").value(ho).key("hc").value(sky.alt).key("zn").value(sky.zn);
        json.key("intercept").value(intercept).key("toward").value(intercept >= 0);
        json.key("delta_t").value(instant.delta_t).key("dut1").value(instant.dut1).end_object();
        return json.text();
    }
    char zn[32];
    char itc[48];
    std::snprintf(zn, sizeof zn, "%05.1f°",
                  std::floor(sky.zn * 10 + 0.5) / 10 >= 360 ? 0.0 : sky.zn);
    // The word carries the direction, so the number is printed without a sign.
    std::snprintf(itc, sizeof itc, "%.1f' %s", std::floor(std::abs(intercept) * 10 + 0.5) / 10,
                  toward);
    std::string out = std::string(body.name) + " at " + iso_time(instant) + ", " +
                      position_text(observer.lat, AngleKind::latitude) + " " +
                      position_text(observer.lon, AngleKind::longitude) + "\n";
    out += "GHA        " + hour_angle_text(place.gha) + "\n";
    out += "LHA        " + hour_angle_text(sky.lha) + "\n";
    out += "Dec       " + declination_text(place.dec) + "\n";
    out += "Hs         " + altitude_text(hs) + "\n";
    out += "IC         " + signed_minutes(ic) + "\n";
    out += "Dip        " + signed_minutes(dip) + "\n";
    out += "Ha         " + altitude_text(ha) + "\n";
    out += "Refraction " + signed_minutes(r) + "\n";
    if (place.sd) {
        out += std::string(upper ? "SD upper   " : "SD lower   ") + signed_minutes(sd) + "\n";
        out += "Parallax   " + signed_minutes(parallax) + "\n";
    }
    out += "Ho         " + altitude_text(ho) + "\n";
    out += "Hc         " + altitude_text(sky.alt) + "\n";
    out += "Zn         " + zn_text(sky.zn) + "\n";
    out += std::string("Intercept  ") + itc + "\n";
    return out;
}

// What the variation does not explain of the compass error is the deviation. True 90 against an
// observed 80 is an error of 10 E; with a variation of 12 W, or -12, the deviation is 22 E.
std::string compass_command(const NavRequest& request) {
    require_operands(request, 0, "no operand");
    const double zn = angle_option(request, "zn", AngleKind::plain, "true bearing");
    const double bearing = angle_option(request, "bearing", AngleKind::plain, "observed bearing");
    const double error = compass_error(zn, bearing);
    std::optional<double> variation;
    std::optional<double> deviation;
    if (request.has("variation")) {
        // Read as a longitude so that it may carry E or W, east positive, matching the sign of the
        // error.
        variation = angle_option(request, "variation", AngleKind::longitude, "variation");
        // Wrapped again, since the difference can leave the half circle: 170 less -20 is 190,
        // which becomes -170.
        deviation = std::remainder(error - *variation, 360.0);
    }
    if (request.json) {
        JsonWriter json;
        json.begin_object().key("zn").value(zn).key("bearing").value(bearing).key("error").value(
            error);
        json.key("variation").value(variation).key("deviation").value(deviation).end_object();
        return json.text();
    }
    std::string out = "Compass error  " + east_west_text(error) + "\n";
    if (variation) {
        out += "Variation      " + east_west_text(*variation) + "\n";
        out += "Deviation      " + east_west_text(*deviation) + "\n";
    }
    return out;
}

} // namespace talmeron

// events: the UT of each mark of a day, with the body's place there.
#include <cmath>
#include <cstdio>

#include "almanac/events.hpp"
#include "core/json_writer.hpp"
#include "nav/nav_command.hpp"
#include "solution/prime_vertical.hpp"

namespace talmeron {

namespace {

// The amplitude, north positive: from the east point at rising, the west point at setting.
double amplitude_of(const Event& event) {
    // Zn runs clockwise from north, so north of east is below 90 and north of west is above 270.
    // Zn 066.6 at rising gives 90 - 66.6 = 23.4, and Zn 293.4 at setting gives the same 23.4, both
    // north. Any kind other than rising takes the setting formula, so callers test the kind first.
    return event.kind == EventKind::rising ? 90 - event.zn : event.zn - 270;
}

// E 23.4° S
std::string amplitude_text(const Event& event) {
    const double a = amplitude_of(event);
    char buffer[32];
    // Rounding comes before the choice of N or S, so that an amplitude of -0.04 prints as 0.0
    // without a name rather than as 0.0 S.
    const double rounded = std::floor(std::abs(a) * 10 + 0.5) / 10;
    std::snprintf(buffer, sizeof buffer, "%c %.1f°%s", event.kind == EventKind::rising ? 'E' : 'W',
                  rounded,
                  rounded == 0 ? ""
                  : a > 0      ? " N"
                               : " S");
    return buffer;
}

// The name of a mark in the text report; the JSON branch writes event_kind_name and the side as
// separate values instead.
std::string label_of(const Event& event) {
    switch (event.kind) {
    case EventKind::crossing:
        return std::string("crossing ") + event.side;
    case EventKind::nearest:
        return std::string("nearest ") + event.side;
    case EventKind::rising:
        return "rising";
    case EventKind::setting:
        return "setting";
    case EventKind::meridian_passage:
        return std::string("meridian passage ") + event.side;
    }
    // A kind without a case above would get an empty label, so a new kind needs its own case.
    return "";
}

// The report's lines under the mark, four blanks in; its empty lines stay empty.
std::string indented(const std::string& text) {
    std::string out;
    bool line_start = true;
    for (const char c : text) {
        // The blanks are added when the first character of a line arrives, not right after a
        // newline. "a\n\nb" thus becomes "    a\n\n    b", and a final newline leaves no stray
        // blanks in front of whatever the caller appends next.
        if (line_start && c != '\n') {
            out += "    ";
        }
        out += c;
        line_start = c == '\n';
    }
    return out;
}

} // namespace

// Reads and checks the whole request first, so that a fault is thrown as a UsageError before
// day_events does any work. The result is then written by one of two branches, JSON or text, from
// the same DayEvents.
std::string events_command(const NavRequest& request) {
    // This has to precede the next line, which indexes operands[0] without a test.
    require_operands(request, 1, "a BODY");
    const Body body = body_operand(request.operands[0]);
    CivilTime day;
    const JulianDate date = date_option(request, &day);
    // A braced list is evaluated from left to right, so when both options are missing the message
    // names --lat.
    const Observer observer{angle_option(request, "lat", AngleKind::latitude, "latitude"),
                            angle_option(request, "lon", AngleKind::longitude, "longitude")};
    Horizon horizon;
    if (request.has("horizon")) {
        const std::string& name = request.option("horizon");
        if (name != "celestial" && name != "visible") {
            throw UsageError("the horizon '" + name + "' is neither celestial nor visible");
        }
        // Without --horizon the default of Horizon stands, and the checks below go by that.
        horizon.visible = name == "visible";
    }
    if (request.has("eye")) {
        // Depends on horizon.visible being settled, so --eye has to be handled after --horizon,
        // whatever their order on the command line.
        if (!horizon.visible) {
            throw UsageError("--eye needs --horizon visible");
        }
        horizon.eye_metres = number_option(request, "eye", "height of eye");
        // Both limits are accepted. The text is quoted in the message as it was typed, not as the
        // parsed number.
        if (horizon.eye_metres < 0 || horizon.eye_metres > 1000) {
            throw UsageError("the height of eye '" + request.option("eye") +
                             "' is not between 0 and 1000 m");
        }
    }
    // Kept optional because 0 is a real bearing, due north, and must stay distinct from no bearing
    // given.
    std::optional<double> bearing;
    if (request.has("bearing")) {
        bearing = angle_option(request, "bearing", AngleKind::plain, "observed bearing");
    }
    const DayEvents found = day_events(body, date, observer, horizon, request.time);
    // The instant at 0h of the day. It serves only to report Delta T and DUT1, one pair of values
    // for the whole day.
    const Instant start = instant_at(date, 0, request.time);
    const char* horizon_name = horizon.visible ? "visible" : "celestial";

    // JSON carries the angles as unrounded signed degrees, while the text branch passes them
    // through the formatters. No newline is added here, since run_nav appends it for JSON.
    if (request.json) {
        JsonWriter json;
        json.begin_object().key("body").value(body.name).key("date").value(iso_date(day));
        json.key("lat")
            .value(observer.lat)
            .key("lon")
            .value(observer.lon)
            .key("horizon")
            .value(horizon_name);
        // With the celestial horizon an empty optional is written in place of a height, as no
        // height of eye was taken into account.
        json.key("eye").value(horizon.visible ? std::optional<double>(horizon.eye_metres)
                                              : std::nullopt);
        json.key("delta_t")
            .value(start.delta_t)
            .key("dut1")
            .value(start.dut1)
            .key("events")
            .begin_array();
        for (const Event& e : found.events) {
            json.begin_object()
                .key("kind")
                .value(event_kind_name(e.kind))
                .key("side")
                .value(std::string(1, e.side));
            json.key("at")
                .value(iso_time(e.at))
                .key("gha")
                .value(e.place.gha)
                .key("dec")
                .value(e.place.dec);
            json.key("alt").value(e.alt).key("zn").value(e.zn);
            // amplitude_of has a meaning only for these two kinds; the key is left out for the
            // others.
            if (e.kind == EventKind::rising || e.kind == EventKind::setting) {
                json.key("amplitude").value(amplitude_of(e));
            }
            if (bearing) {
                json.key("compass_error").value(compass_error(e.zn, *bearing));
            }
            if (e.kind == EventKind::crossing || e.kind == EventKind::nearest) {
                // Solved for the declination at the moment of this event, not for one declination
                // of the day, so the report agrees with the "dec" written above.
                const CrossingResult r = solve_entry(observer.lat, e.place.dec);
                json.key("report").begin_object().key("contrary").value(r.contrary);
                json.key("lat_below_dec")
                    .value(r.lat_below_dec)
                    .key("alt")
                    .value(r.alt)
                    .key("t")
                    .value(r.t);
                json.key("z")
                    .value(r.z)
                    .key("zn_first")
                    .value(r.zn_first)
                    .key("zn_second")
                    .value(r.zn_second);
                json.end_object();
            }
            json.end_object();
        }
        json.end_array().key("none").begin_array();
        for (const auto& none : found.none) {
            json.value(none);
        }
        json.end_array().end_object();
        return json.text();
    }

    std::string out = std::string(body.name) + " " + iso_date(day) + ", " +
                      position_text(observer.lat, AngleKind::latitude) + " " +
                      position_text(observer.lon, AngleKind::longitude) + ", " + horizon_name +
                      " horizon";
    if (horizon.visible) {
        char eye[32];
        std::snprintf(eye, sizeof eye, ", eye %.1f m", horizon.eye_metres);
        out += eye;
    }
    out += "\n";
    for (const Event& e : found.events) {
        char line[200];
        // The label column is 18 wide because the longest label, "meridian passage " plus one
        // letter of side, has 18 characters. A longer label would push the columns after it out of
        // line.
        std::snprintf(line, sizeof line, "%s  %-18s  GHA %s  Dec %s  Alt %s  Zn %s",
                      clock_text(e.at).c_str(), label_of(e).c_str(),
                      hour_angle_text(e.place.gha).c_str(), declination_text(e.place.dec).c_str(),
                      altitude_text(e.alt).c_str(), zn_text(e.zn).c_str());
        out += line;
        if (e.kind == EventKind::rising || e.kind == EventKind::setting) {
            out += "  " + amplitude_text(e);
        }
        if (bearing) {
            out += "  compass error " + east_west_text(compass_error(e.zn, *bearing));
        }
        out += "\n";
        if (e.kind == EventKind::crossing || e.kind == EventKind::nearest) {
            // The block is appended right after the event's own line, and nothing is added behind
            // it, so the next event relies on the newline that ends the report text.
            out += indented(
                pass_text(observer.lat, e.place.dec, solve_entry(observer.lat, e.place.dec)));
        }
    }
    // Marks that do not happen that day come after those that do, with "none" in place of a clock
    // time.
    for (const auto& none : found.none) {
        out += "none      " + none + "\n";
    }
    char scales[80];
    // The plus flag shows the sign of DUT1 even when it is positive or zero, as in +0.0.
    std::snprintf(scales, sizeof scales, "UT, Delta T %.1f s, DUT1 %+.1f s\n", start.delta_t,
                  start.dut1);
    return out + scales;
}

} // namespace talmeron

// almanac: one body at a moment, a body's daily page, or the stars of a date.
#include <cstdio>

#include "almanac/position.hpp"
#include "almanac/star_catalogue.hpp"
#include "core/json_writer.hpp"
#include "nav/nav_command.hpp"

namespace talmeron {

namespace {

// DUT1 carries its sign even when positive, since it may go either way: 69.2 and 0.1 give "Delta T
// 69.2 s, DUT1 +0.1 s".
std::string scales_text(const Instant& instant) {
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "Delta T %.1f s, DUT1 %+.1f s", instant.delta_t,
                  instant.dut1);
    return buffer;
}

// Adds its keys to an object the caller has opened and will close. The values that may be absent
// (sha, sd, hp) go to the writer as they are, without the tests that the text output makes.
void write_place_json(JsonWriter& json, const Place& place) {
    json.key("gha").value(place.gha).key("dec").value(place.dec).key("sha").value(place.sha);
    json.key("sd").value(place.sd).key("hp").value(place.hp);
}

// One instant serves the place, the printed time and the time scales, so they can't disagree. JSON
// gets the plain numbers, text the formatted angles.
std::string moment(const NavRequest& request, const Body& body) {
    const Instant instant = moment_option(request);
    const Place place = position(body, instant);
    if (request.json) {
        JsonWriter json;
        json.begin_object().key("body").value(body.name).key("at").value(iso_time(instant));
        write_place_json(json, place);
        json.key("delta_t").value(instant.delta_t).key("dut1").value(instant.dut1).end_object();
        return json.text();
    }
    std::string out = std::string(body.name) + " at " + iso_time(instant) + "\n";
    out += "GHA  " + hour_angle_text(place.gha) + "\n";
    if (place.sha) {
        out += "SHA  " + hour_angle_text(*place.sha) + "\n";
    }
    out += "Dec " + declination_text(place.dec) + "\n";
    // The test of sd covers hp too: position must give both or neither, as hp is read here without
    // a test of its own.
    if (place.sd) {
        out += "SD   " + minutes_text(*place.sd) + "\n";
        out += "HP   " + minutes_text(*place.hp) + "\n";
    }
    return out + scales_text(instant) + "\n";
}

// Builds either the JSON or the text as it goes through the 24 hours, and the unused one stays
// empty. The time scales in the heading are those of 0h, while each hour's place is worked out
// from its own instant.
std::string daily_page(const NavRequest& request, const Body& body) {
    CivilTime day;
    // One call gives both forms of the date: the Julian date for the calculation and the civil day
    // for the heading.
    const JulianDate date = date_option(request, &day);
    JsonWriter json;
    std::string out;
    const Instant first = instant_at(date, 0, request.time);
    if (request.json) {
        json.begin_object().key("body").value(body.name).key("date").value(iso_date(day));
        // The array stays open for the hourly loop to fill; it is closed after it, together with
        // the outer object.
        json.key("delta_t")
            .value(first.delta_t)
            .key("dut1")
            .value(first.dut1)
            .key("hours")
            .begin_array();
    } else {
        out = std::string(body.name) + " " + iso_date(day) + " UT, " + scales_text(first) + "\n";
        out += body.kind == BodyKind::moon ? "UT     GHA        Dec        HP\n"
                                           : "UT     GHA        Dec\n";
    }
    for (int hour = 0; hour < 24; ++hour) {
        // The second argument is seconds from 0h: hour 5 gives 18000.
        const Instant instant = instant_at(date, hour * 3600.0, request.time);
        const Place place = position(body, instant);
        if (request.json) {
            json.begin_object().key("at").value(iso_time(instant));
            write_place_json(json, place);
            json.end_object();
            continue;
        }
        char hh[8];
        std::snprintf(hh, sizeof hh, "%02d", hour);
        out += std::string(hh) + "  " + hour_angle_text(place.gha) + "  " +
               declination_text(place.dec);
        // The Moon is near enough for its parallax to change visibly within a day, so it alone has
        // an hourly column; hp must be present for it.
        if (body.kind == BodyKind::moon) {
            out += "  " + minutes_text(*place.hp);
        }
        out += "\n";
    }
    // JSON ends here without the noon lines, because each of its hours already carries sha, sd and
    // hp.
    if (request.json) {
        json.end_array().end_object();
        return json.text();
    }
    // The semi-diameter, as the page gives it once, at noon.
    const Place noon = position(body, instant_at(date, 12 * 3600.0, request.time));
    if (noon.sha) {
        out += "SHA " + hour_angle_text(*noon.sha) + " at 12h\n";
    }
    if (noon.sd) {
        out += "SD  " + minutes_text(*noon.sd) + " at 12h\n";
    }
    return out;
}

// Lists the stars in the order of all_bodies, all at 0h of the date, so one instant serves the
// whole page.
std::string stars_page(const NavRequest& request) {
    CivilTime day;
    const JulianDate date = date_option(request, &day);
    const Instant instant = instant_at(date, 0, request.time);
    JsonWriter json;
    std::string out;
    if (request.json) {
        json.begin_object().key("date").value(iso_date(day)).key("at").value(iso_time(instant));
        json.key("delta_t")
            .value(instant.delta_t)
            .key("dut1")
            .value(instant.dut1)
            .key("stars")
            .begin_array();
    } else {
        out = "Stars " + iso_date(day) + " 0h UT\nNo  Name             SHA        Dec\n";
    }
    for (const Body& body : all_bodies()) {
        if (!is_star(body)) {
            continue;
        }
        // body.star is an index into the catalogue and is used only after the is_star test above.
        const CatalogueStar& star = star_catalogue[static_cast<std::size_t>(body.star)];
        const Place place = position(body, instant);
        if (request.json) {
            json.begin_object().key("number");
            // Number 0 marks a star without a number: null in JSON, and in the text an empty
            // string that "%2s" pads to two spaces, keeping the columns in line.
            star.number == 0 ? json.null() : json.value(static_cast<double>(star.number));
            json.key("name")
                .value(body.name)
                .key("sha")
                .value(*place.sha)
                .key("dec")
                .value(place.dec)
                .end_object();
            continue;
        }
        char line[96];
        const std::string number = star.number == 0 ? "" : std::to_string(star.number);
        // The temporary strings behind the c_str() calls live until snprintf returns, so the
        // pointers hold. The sha is read untested, so position must give one for every star.
        std::snprintf(line, sizeof line, "%2s  %-15s  %s  %s\n", number.c_str(), star.name,
                      hour_angle_text(*place.sha).c_str(), declination_text(place.dec).c_str());
        out += line;
    }
    if (request.json) {
        json.end_array().end_object();
        return json.text();
    }
    return out;
}

} // namespace

// Checks the request, then picks the page. The order matters: the number of operands is checked
// before operands[0] is read, and "stars" is recognised before the word is looked up as a body.
std::string almanac_command(const NavRequest& request) {
    require_operands(request, 1, "a BODY, or 'stars'");
    if (request.has("at") && request.has("date")) {
        throw UsageError("'almanac' takes --at or --date, not both");
    }
    if (request.operands[0] == "stars") {
        // The stars page is worked out for 0h only, so a moment is refused rather than ignored.
        if (request.has("at")) {
            throw UsageError("'almanac stars' takes --date, not --at");
        }
        return stars_page(request);
    }
    const Body body = body_operand(request.operands[0]);
    // With both options already ruled out, --date alone decides; with neither, the request goes to
    // moment.
    return request.has("date") ? daily_page(request, body) : moment(request, body);
}

} // namespace talmeron

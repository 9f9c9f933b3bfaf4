// The marks of one UTC day for an observer: the prime-vertical crossings (or the greatest
// azimuths), rising and setting, and meridian passage, each found where the body's own motion
// puts it.
#pragma once

#include <string>
#include <vector>

#include "almanac/position.hpp"

namespace talmeron {

enum class EventKind { crossing, nearest, rising, setting, meridian_passage };

// The name the output uses for a kind, the chart's: "crossing", "nearest", ...
const char* event_kind_name(EventKind kind);

struct Horizon {
    bool visible = false; // false: the celestial horizon, the centre at true altitude 0
    double eye_metres = 0;
};

struct Observer {
    double lat = 0; // degrees, north positive
    double lon = 0; // degrees, east positive
};

struct Event {
    EventKind kind;
    char side;          // 'E' or 'W'; 'S' or 'N' for a meridian passage: where the body stands
    Instant at;         // to a thousandth of a second
    double seconds = 0; // after 0h UTC of the date
    Place place;
    double lha = 0; // degrees, 0 up to 360
    double alt = 0; // true altitude of the centre, degrees
    double zn = 0;  // true azimuth, degrees
};

struct DayEvents {
    std::vector<Event> events;     // in time order
    std::vector<std::string> none; // the marks that do not happen, said in words
};

// The altitude of the centre at which the body rises or sets on a horizon: 0 for the celestial
// horizon; for the visible one, -(34' + 1.76' sqrt(eye) + SD - HP), the Moon's parallax alone
// counted (the Sun's is under 0.15'), the semi-diameter of the Sun and the Moon only.
double horizon_altitude_of(const Body& body, const Place& place, const Horizon& horizon);

DayEvents day_events(const Body& body, JulianDate date, const Observer& observer,
                     const Horizon& horizon, const TimeOptions& options);

// The body's true altitude and azimuth for an observer at a place, degrees.
struct SkyPoint {
    double lha;
    double alt;
    double zn;
};
SkyPoint sky_point(const Place& place, const Observer& observer);

} // namespace talmeron

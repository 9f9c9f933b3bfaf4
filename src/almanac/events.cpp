#include "almanac/events.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "solution/pass_chart.hpp"

namespace talmeron {

namespace {

constexpr double day_seconds = 86400;
constexpr double radians_per_degree = M_PI / 180;

double wrap360(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Between -180 and 180.
double wrap180(double degrees) {
    return std::remainder(degrees, 360.0);
}

// The meridian hour angle at which the mark stands for a declination (LHA west of the meridian,
// 0 to 180), or none when the body does not reach it that way.
using Target = std::function<std::optional<double>(const Place& place, double dec)>;

std::optional<double> arc_cosine_degrees(double ratio) {
    if (!(ratio > -1 && ratio < 1)) {
        return std::nullopt;
    }
    return std::acos(ratio) / radians_per_degree;
}

struct Solver {
    const Body& body;
    JulianDate date;
    Observer observer;
    TimeOptions options;
    double lha_rate; // degrees a second

    struct Sample {
        Instant instant;
        Place place;
        double lha;
    };

    Sample at(double seconds) {
        Sample s;
        s.instant = instant_at(date, seconds, options);
        s.place = position(body, s.instant);
        s.lha = wrap360(s.place.gha + observer.lon);
        return s;
    }

    // The moment near `seconds` at which the LHA is the target's (as a signed hour angle), the
    // declination moving: each round puts the body's own place back into the target, and the
    // rounds after the first take the rate at which the two draw together from the last two
    // (the secant), so that a moving declination costs no extra rounds. None for a moment that
    // falls clearly outside the day.
    std::optional<Sample> settle(double seconds, double signed_target_sign, const Target& target) {
        double previous_seconds = 0;
        double previous_gap = 0;
        for (int round = 0; round < 12; ++round) {
            if (seconds < -0.05 * 86400 || seconds > 1.05 * 86400) {
                return std::nullopt;
            }
            const Sample s = at(seconds);
            const auto t = target(s.place, s.place.dec);
            if (!t) {
                return std::nullopt; // the target went away on the way: the body does not get there
            }
            const double gap = wrap180(wrap360(signed_target_sign * *t) - s.lha);
            double rate = lha_rate;
            if (round > 0 && seconds != previous_seconds) {
                const double secant = (previous_gap - gap) / (seconds - previous_seconds);
                // A secant far from the mean rate is a wrap or a turning target: not used.
                if (secant > 0.5 * lha_rate && secant < 2 * lha_rate) {
                    rate = secant;
                }
            }
            const double step = gap / rate;
            if (std::abs(step) < 1e-3) {
                return s;
            }
            previous_seconds = seconds;
            previous_gap = gap;
            seconds += step;
        }
        return std::nullopt;
    }
};

} // namespace

const char* event_kind_name(EventKind kind) {
    switch (kind) {
    case EventKind::crossing:
        return "crossing";
    case EventKind::nearest:
        return "nearest";
    case EventKind::rising:
        return "rising";
    case EventKind::setting:
        return "setting";
    case EventKind::meridian_passage:
        return "meridian_passage";
    }
    return "";
}

SkyPoint sky_point(const Place& place, const Observer& observer) {
    const double lha = wrap360(place.gha + observer.lon);
    const SkyPosition sky = sky_position(observer.lat, place.dec, wrap180(lha));
    return {lha, sky.alt, sky.zn};
}

double horizon_altitude_of(const Body& body, const Place& place, const Horizon& horizon) {
    if (!horizon.visible) {
        return 0;
    }
    double minutes = 34.0 + 1.76 * std::sqrt(std::max(horizon.eye_metres, 0.0));
    if (place.sd) {
        minutes += *place.sd * 60;
    }
    if (body.kind == BodyKind::moon && place.hp) {
        minutes -= *place.hp * 60;
    }
    return -minutes / 60;
}

DayEvents day_events(const Body& body, JulianDate date, const Observer& observer,
                     const Horizon& horizon, const TimeOptions& options) {
    Solver solver{body, date, observer, options, 0};
    const auto start = solver.at(0);
    const auto end = solver.at(day_seconds);
    // The LHA's mean rate over the day: a sidereal day for a star, a little less for the Sun and
    // the planets, about 347.8 degrees a day for the Moon.
    const double turn = 360.0 + wrap180(end.lha - start.lha - 360.0);
    solver.lha_rate = (turn < 180 ? turn + 360 : turn) / day_seconds;

    const double lat = observer.lat;
    const double lat_r = lat * radians_per_degree;
    const auto dec_r = [](double dec) { return dec * radians_per_degree; };

    // Crossing the prime vertical above the horizon: same name, latitude above declination,
    // cos t = tan DEC / tan LAT. The greatest azimuth: same name, latitude below declination,
    // cos t = tan LAT / tan DEC. Names are the same when the signs agree (a declination of 0
    // takes the latitude's name, as the pass takes it).
    const auto same_name = [lat](double dec) { return (dec >= 0) == (lat >= 0); };
    const Target crossing = [&](const Place&, double dec) -> std::optional<double> {
        if (!same_name(dec) || std::abs(dec) > std::abs(lat)) {
            return std::nullopt;
        }
        if (lat == 0) {
            return 90.0;
        }
        return arc_cosine_degrees(std::tan(dec_r(dec)) / std::tan(lat_r));
    };
    const Target nearest = [&](const Place&, double dec) -> std::optional<double> {
        if (!same_name(dec) || std::abs(dec) <= std::abs(lat) || std::abs(dec) >= 90) {
            return std::nullopt;
        }
        return arc_cosine_degrees(std::tan(lat_r) / std::tan(dec_r(dec)));
    };
    bool never_rises = false;
    bool never_sets = false;
    const Target horizon_target = [&](const Place& place, double dec) -> std::optional<double> {
        const double h0 = horizon_altitude_of(body, place, horizon) * radians_per_degree;
        const double ratio = (std::sin(h0) - std::sin(lat_r) * std::sin(dec_r(dec))) /
                             (std::cos(lat_r) * std::cos(dec_r(dec)));
        if (ratio >= 1) {
            never_rises = true;
        } else if (ratio <= -1) {
            never_sets = true;
        }
        return arc_cosine_degrees(ratio);
    };
    const Target meridian = [](const Place&, double) -> std::optional<double> { return 0.0; };

    DayEvents day;
    // Every moment of the day at which the LHA meets the target: one seed for each time the
    // mean motion brings the target round, one before the day and one after for a mark that
    // the body's own motion pulls in.
    const auto find = [&](EventKind kind, char side, double sign, const Target& target) {
        std::vector<double> found;
        const auto t0 = target(start.place, start.place.dec);
        const double first = wrap360(sign * t0.value_or(0.0));
        for (int turn = -1; turn <= 1; ++turn) {
            const double seed = (wrap180(first - start.lha) + 360.0 * turn) / solver.lha_rate;
            if (seed < -0.2 * day_seconds || seed > 1.2 * day_seconds) {
                continue;
            }
            const auto s = solver.settle(seed, sign, target);
            if (!s) {
                continue;
            }
            const double seconds =
                ((s->instant.utc.day - date.day) + (s->instant.utc.fraction - date.fraction)) *
                day_seconds;
            if (seconds < 0 || seconds >= day_seconds ||
                std::any_of(found.begin(), found.end(),
                            [&](double f) { return std::abs(f - seconds) < 60; })) {
                continue;
            }
            found.push_back(seconds);
            const SkyPoint sky = sky_point(s->place, observer);
            char shown_side = side;
            if (kind == EventKind::meridian_passage) {
                shown_side = sky.zn > 90 && sky.zn < 270 ? 'S' : 'N';
            }
            day.events.push_back(
                {kind, shown_side, s->instant, seconds, s->place, sky.lha, sky.alt, sky.zn});
        }
    };

    find(EventKind::crossing, 'E', -1, crossing);
    find(EventKind::crossing, 'W', 1, crossing);
    const bool crossed = std::any_of(day.events.begin(), day.events.end(),
                                     [](const Event& e) { return e.kind == EventKind::crossing; });
    if (!crossed) {
        find(EventKind::nearest, 'E', -1, nearest);
        find(EventKind::nearest, 'W', 1, nearest);
    }
    const bool approached = std::any_of(day.events.begin(), day.events.end(), [](const Event& e) {
        return e.kind == EventKind::nearest;
    });
    if (!crossed && !approached) {
        day.none.emplace_back("does not reach the prime vertical");
    }
    find(EventKind::rising, 'E', -1, horizon_target);
    find(EventKind::setting, 'W', 1, horizon_target);
    const auto count = [&](EventKind kind) {
        return std::count_if(day.events.begin(), day.events.end(),
                             [&](const Event& e) { return e.kind == kind; });
    };
    if (count(EventKind::rising) == 0) {
        day.none.emplace_back(never_rises  ? "never rises"
                              : never_sets ? "never sets"
                                           : "does not rise this day");
    }
    if (count(EventKind::setting) == 0 && !never_rises) {
        day.none.emplace_back(never_sets ? "never sets" : "does not set this day");
    }
    find(EventKind::meridian_passage, 'S', 1, meridian);
    if (count(EventKind::meridian_passage) == 0) {
        day.none.emplace_back("no meridian passage this day");
    }
    std::sort(day.events.begin(), day.events.end(),
              [](const Event& a, const Event& b) { return a.seconds < b.seconds; });
    std::vector<std::string> unique;
    for (auto& n : day.none) {
        if (std::find(unique.begin(), unique.end(), n) == unique.end()) {
            unique.push_back(n);
        }
    }
    day.none = unique;
    return day;
}

} // namespace talmeron

// Each mark of a day put back into the almanac: at the moment found, the body stands where the
// mark says (on the prime vertical to 0.01', on the horizon as defined, on the meridian).
#include <gtest/gtest.h>

#include <cmath>

#include "almanac/events.hpp"

namespace talmeron {
namespace {

struct DayCase {
    const char* body;
    int year, month, day;
    double lat, lon;
    bool visible;
    double eye;
    std::vector<EventKind> kinds; // in time order
    std::vector<std::string> none;
};

double minutes_apart(double a, double b) {
    return std::abs(std::remainder(a - b, 360.0)) * 60;
}

TEST(DayEvents, EveryMarkPutBackIn) {
    using K = EventKind;
    // clang-format off
    const DayCase cases[] = {
        // Summer in the south: the Sun crosses the prime vertical both ways; at 73 W the UTC day
        // begins with the evening before.
        {"Sun", 2026, 12, 25, -40.5, -73, false, 0,
         {K::setting, K::rising, K::crossing, K::meridian_passage, K::crossing}, {}},
        // The same day north: contrary names, no crossing above the horizon.
        {"Sun", 2026, 12, 25, 40.5, -73, true, 10,
         {K::rising, K::meridian_passage, K::setting}, {"does not reach the prime vertical"}},
        // Latitude below declination: the greatest azimuths instead.
        {"Sun", 2026, 6, 21, 10, 0, false, 0,
         {K::rising, K::nearest, K::meridian_passage, K::nearest, K::setting}, {}},
        {"Polaris", 2026, 3, 1, 40, 20, false, 0, {}, {}},
        {"Canopus", 2026, 3, 1, 45, 0, false, 0, {}, {}},
        {"Moon", 2026, 12, 25, 50, 0, true, 5, {}, {}},
        {"Moon", 2026, 3, 10, -33.9, 151.2, false, 0, {}, {}},
        {"Jupiter", 2026, 1, 10, 0, 0, false, 0, {}, {}},
    };
    // clang-format on
    for (const auto& c : cases) {
        const Body body = *find_body(c.body).body;
        const Observer observer{c.lat, c.lon};
        const Horizon horizon{c.visible, c.eye};
        const DayEvents day =
            day_events(body, *utc_date({c.year, c.month, c.day, 0, 0, 0}), observer, horizon, {});
        if (!c.kinds.empty()) {
            std::vector<EventKind> kinds;
            for (const auto& e : day.events) {
                kinds.push_back(e.kind);
            }
            EXPECT_EQ(kinds, c.kinds) << c.body;
            EXPECT_EQ(day.none, c.none) << c.body;
        }
        for (const auto& e : day.events) {
            // The place again, at the moment found, straight from the almanac.
            const Place place = position(body, e.at);
            const SkyPoint sky = sky_point(place, observer);
            SCOPED_TRACE(std::string(c.body) + " " + event_kind_name(e.kind) + " " + e.side);
            EXPECT_GE(e.seconds, 0);
            EXPECT_LT(e.seconds, 86400);
            switch (e.kind) {
            case EventKind::crossing:
                EXPECT_LT(minutes_apart(sky.zn, e.side == 'E' ? 90 : 270), 0.01);
                EXPECT_GT(sky.alt, 0);
                break;
            case EventKind::rising:
            case EventKind::setting:
                EXPECT_LT(std::abs(sky.alt - horizon_altitude_of(body, place, horizon)) * 60, 0.01);
                EXPECT_EQ(e.kind == EventKind::rising, sky.lha > 180);
                break;
            case EventKind::meridian_passage:
                EXPECT_LT(minutes_apart(sky.lha, 0), 0.01);
                break;
            case EventKind::nearest: {
                // Greatest azimuth: the azimuth stands still, the same a minute either side.
                const Place before = position(body, instant_at(e.at.utc, -60, {}));
                const Place after = position(body, instant_at(e.at.utc, 60, {}));
                const double zn_before = sky_point(before, observer).zn;
                const double zn_after = sky_point(after, observer).zn;
                EXPECT_LT(minutes_apart(zn_before, zn_after), 0.5);
                EXPECT_LT(std::abs(std::remainder(sky.zn - 90, 180)), 90);
                break;
            }
            }
        }
    }
}

TEST(DayEvents, MarksThatDoNotHappenAreSaid) {
    const auto date = *utc_date({2026, 3, 1, 0, 0, 0});
    const DayEvents canopus = day_events(*find_body("Canopus").body, date, {45, 0}, {}, {});
    EXPECT_EQ(canopus.none,
              (std::vector<std::string>{"does not reach the prime vertical", "never rises"}));
    ASSERT_EQ(canopus.events.size(), 1u); // the meridian passage below the horizon
    EXPECT_LT(canopus.events[0].alt, 0);
    const DayEvents polaris = day_events(*find_body("Polaris").body, date, {40, 20}, {}, {});
    EXPECT_EQ(polaris.none, (std::vector<std::string>{"never sets"}));
    // The Moon's day is 50 minutes longer than the Sun's: on some days a mark is missing.
    int missing = 0;
    for (int d = 1; d <= 30; ++d) {
        const DayEvents moon =
            day_events(*find_body("Moon").body, *utc_date({2026, 4, d, 0, 0, 0}), {0, 0}, {}, {});
        missing += static_cast<int>(moon.none.size());
    }
    EXPECT_GE(missing, 1);
}

} // namespace
} // namespace talmeron

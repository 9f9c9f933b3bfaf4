// Another program on the installed almanac: where Sirius stands at the start of a day.
#include <cstdio>

#include "almanac/position.hpp"

int main() {
    const auto body = talmeron::find_body("sirius").body;
    const auto date = talmeron::utc_date({2026, 12, 25, 0, 0, 0});
    if (!body || !date) {
        return 1;
    }
    const auto place = talmeron::position(*body, talmeron::instant_at(*date, 0, {}));
    std::printf("%s SHA %.1f Dec %.1f\n", std::string(body->name).c_str(), *place.sha, place.dec);
}

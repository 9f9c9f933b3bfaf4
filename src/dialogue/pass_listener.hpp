// What a page beside the console may want to know of each pass, to show it in its own way. The
// dialogue tells it and goes on; nothing it does changes the dialogue.
#pragma once

#include <string_view>

#include "solution/prime_vertical.hpp"

namespace talmeron {

// A pass's values as the echo line shows them: the magnitudes of latitude and declination in
// degrees (a latitude of 0 already replaced) and their names as entered, a lone n or s upper-cased.
struct PassValues {
    double lat = 0;
    double dec = 0;
    std::string_view lat_sign;
    std::string_view dec_sign;
};

class PassListener {
public:
    // A pass begins on a cleared screen: its entries are asked for next, and whatever the page
    // shows of the last pass no longer stands beside it.
    virtual void entries_started() = 0;
    // The six entries are taken; the echo line and the solution follow.
    virtual void pass_started(const PassValues& values) = 0;
    // The result lines stand on the screen.
    virtual void report_written(const PassValues& values, const CrossingResult& result) = 0;

protected:
    ~PassListener() = default;
};

} // namespace talmeron

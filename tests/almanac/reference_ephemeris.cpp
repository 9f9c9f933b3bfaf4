/*
 * Runs swetest through a pipe and joins each header's instant with the coordinates on a later
 * line, returning exactly the number of places asked for or throwing.
 */
#include "reference_ephemeris.hpp"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace talmeron::testing {

std::vector<ReferencePlace> reference_places(const std::string& body, bool star,
                                             double first_ut1_jd, int count, double step_days) {
    std::ostringstream command;
    // Seventeen digits carry a double through text unchanged; the default six would send 2451545.3
    // as 2.45155e+06.
    command.precision(17);
    command << "swetest -edir/usr/share/libswe/ephe -bj" << first_ut1_jd << " -ut -n" << count
            << " -s" << step_days << (star ? " -pf -xf" + body : " -p" + body)
            << " -fad +head 2>&1";
    // The pipe is closed on every way out, the throw below included, but the exit status is
    // dropped.
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.str().c_str(), "r"), pclose);
    if (!pipe) {
        throw std::runtime_error("cannot run swetest");
    }
    std::vector<ReferencePlace> places;
    ReferencePlace place{};
    char line[512];
    // Each step: a header with "UT: <jd> delta t: <s> sec", then the line of the two values.
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        double jd = 0;
        double dt = 0;
        double ra = 0;
        double dec = 0;
        if (std::sscanf(line, "UT: %lf delta t: %lf", &jd, &dt) == 2) {
            place.ut1_jd = jd;
            place.delta_t = dt;
        } else if (place.ut1_jd != 0 && std::sscanf(line, "%lf %lf", &ra, &dec) == 2) {
            place.ra = ra;
            place.dec = dec;
            places.push_back(place);
            // Back to a zero instant, which marks that no header is pending: further number pairs
            // are skipped until the next one.
            place = {};
        }
    }
    // Error text, merged into the output, normally fits neither pattern, so a failed run shows up
    // here as a short count.
    if (static_cast<int>(places.size()) != count) {
        throw std::runtime_error("swetest gave " + std::to_string(places.size()) + " places for " +
                                 body + ": " + command.str());
    }
    return places;
}

} // namespace talmeron::testing

/*
 * Writes the echo line piece by piece on the current line, which only the closing case wording
 * ends.
 */
#include "report/echo_line.hpp"

#include "report/deg_min.hpp"
#include "solution/pass.hpp"

namespace talmeron {

void write_echo_line(Console& console, double lat, std::string_view lat_sign, double dec,
                     std::string_view dec_sign) {
    console.write_text(" LAT =");
    // No blank is written before this, since write_deg_min opens with its own sign position, a
    // blank unless the value is negative.
    write_deg_min(console, lat);
    console.write_text(" ");
    console.write_text(lat_sign);
    console.write_text(",  DEC =");
    write_deg_min(console, dec);
    console.write_text(" ");
    console.write_text(dec_sign);
    console.write_text(",  ");
    console.write_line(contrary_names(lat_sign, dec_sign) ? "CONTRARY NAME" : "SAME NAME");
}

} // namespace talmeron

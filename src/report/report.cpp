/*
 * Lays out a finished CrossingResult as six lines, the third of them blank, and computes nothing
 * but the second LHA. The contrary flag picks the altitude line and, ahead of lat_below_dec, the
 * remark after Z.
 */
#include "report/report.hpp"

#include "number/number_text.hpp"

namespace talmeron {

namespace {

// Leaves the line open, so that the caller can add a second angle or a remark.
void write_angle(Console& console, double degrees) {
    console.write_characters(format_picture("###.##", degrees));
    console.write_text(degree_sign);
}

void write_angle_pair(Console& console, std::string_view label, double first, double second) {
    console.write_text(label);
    write_angle(console, first);
    console.write_text(", OR ");
    console.write_characters(format_picture("###.##", second));
    console.write_line(degree_sign);
}

} // namespace

void write_report(Console& console, const CrossingResult& result) {
    if (result.contrary) {
        // Fixed text, spaced as the picture would set a zero; result.alt is not read for a
        // contrary pass.
        console.write_text(" Alt =   0.00");
        console.write_text(degree_sign);
        console.write_line(", LAT & DEC ARE CONTRARY");
    } else {
        console.write_text(" Alt = ");
        console.write_characters(format_picture("###.##", result.alt));
        console.write_line(degree_sign);
    }
    console.write_text(" t   = ");
    console.write_characters(format_picture("###.##", result.t));
    console.write_line(degree_sign);
    console.write_line("");
    // The second angle is the same hour angle on the other side of the meridian: t = 75.50 gives
    // 284.50.
    write_angle_pair(console, " LHA = ", result.t, store_double(360 - ext{result.t}));
    console.write_text(" Z   = ");
    write_angle(console, result.z);
    if (result.contrary) {
        console.write_line(" NEAREST APPROACH TO TALMERON, CONTRARY");
    } else if (result.lat_below_dec) {
        console.write_line(" NEAREST APPROACH TO TALMERON, LAT < DEC");
    } else {
        // Without a remark the line still has to be ended, or Zn would run on after Z.
        console.write_line("");
    }
    write_angle_pair(console, " Zn  = ", result.zn_first, result.zn_second);
}

} // namespace talmeron

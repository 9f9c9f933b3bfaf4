// The moment of a sight on the time scales the almanac needs: UTC as the user gives it, UT1 for
// the Earth's rotation (GHA) and TT for the bodies' motions.
#pragma once

#include <optional>

namespace talmeron {

struct CivilTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    double second = 0;
};

struct TimeOptions {
    double dut1 = 0;               // UT1 - UTC, seconds
    std::optional<double> delta_t; // TT - UT1, seconds; the table's value when none
};

// A Julian date in two parts, a day and a fraction, as ERFA takes it.
struct JulianDate {
    double day = 0;
    double fraction = 0;
};

struct Instant {
    JulianDate utc; // ERFA's quasi-JD, which counts a leap second inside its day
    JulianDate ut1;
    JulianDate tt;
    double dut1 = 0;    // seconds
    double delta_t = 0; // seconds
};

// TT - UT1 in seconds at a decimal year: the table of observed values, then its extrapolation.
double delta_t_at(double year);

// The UTC date of a civil time, checked: none for a date or time that does not exist (a 61st
// second outside a leap second, a 30 February, a year outside 1900 to 2200).
std::optional<JulianDate> utc_date(const CivilTime& utc);

// The instant `seconds` after a UTC date (leap seconds counted as ERFA counts them).
Instant instant_at(JulianDate utc, double seconds, const TimeOptions& options);

// The civil UTC time of an instant, to the nearest `decimals` of a second.
CivilTime civil_time(const Instant& instant, int decimals = 0);

} // namespace talmeron

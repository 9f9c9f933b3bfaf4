#include "almanac/time_scales.hpp"

#include <array>
#include <cmath>

#include <erfa.h>
#include <erfam.h>

namespace talmeron {

namespace {

// TT - UT1 at 1 January of each year from 2000, seconds: the values observed by the IERS (its
// Earth orientation series, as the US Naval Observatory tabulates them in deltat.data), to 0.01 s.
constexpr int first_table_year = 2000;
constexpr std::array<double, 27> observed_delta_t = {
    63.83, 64.09, 64.30, 64.47, 64.57, 64.69, 64.85, 65.15, 65.46, 65.78, // 2000-2009
    66.07, 66.32, 66.60, 66.91, 67.28, 67.64, 68.10, 68.59, 68.97, 69.22, // 2010-2019
    69.36, 69.36, 69.29, 69.20, 69.18, 69.14, 69.10,                      // 2020-2026
};

// After the table the Earth's rotation cannot be foretold; the mean rate of the table's last ten
// years carries it on (about 0.1 s a year), and --delta-t gives a better value where one is known.
constexpr double extrapolation_years = 10;

double table_value(std::size_t index) {
    return observed_delta_t[index];
}

} // namespace

double delta_t_at(double year) {
    const double offset = year - first_table_year;
    const auto last = observed_delta_t.size() - 1;
    if (offset <= 0) {
        return table_value(0);
    }
    if (offset >= static_cast<double>(last)) {
        const double rate = (table_value(last) -
                             table_value(last - static_cast<std::size_t>(extrapolation_years))) /
                            extrapolation_years;
        return table_value(last) + rate * (offset - static_cast<double>(last));
    }
    const auto index = static_cast<std::size_t>(offset);
    const double part = offset - static_cast<double>(index);
    return table_value(index) + part * (table_value(index + 1) - table_value(index));
}

std::optional<JulianDate> utc_date(const CivilTime& utc) {
    if (utc.year < 1900 || utc.year > 2200) {
        return std::nullopt;
    }
    JulianDate date;
    // ERFA warns (2) of a 61st second on a day that ends without a leap second.
    const int status = eraDtf2d("UTC", utc.year, utc.month, utc.day, utc.hour, utc.minute,
                                utc.second, &date.day, &date.fraction);
    if (status != 0 && status != 1) {
        return std::nullopt;
    }
    return date;
}

Instant instant_at(JulianDate utc, double seconds, const TimeOptions& options) {
    Instant instant;
    // Seconds past a UTC date: whole days are plain, the rest stays within the fraction's day.
    instant.utc = {utc.day, utc.fraction + seconds / 86400.0};
    instant.dut1 = options.dut1;
    if (eraUtcut1(instant.utc.day, instant.utc.fraction, options.dut1, &instant.ut1.day,
                  &instant.ut1.fraction) < 0) {
        instant.ut1 = {instant.utc.day, instant.utc.fraction + options.dut1 / 86400.0};
    }
    const double year = 2000.0 + ((instant.ut1.day - ERFA_DJ00) + instant.ut1.fraction) / 365.25;
    instant.delta_t = options.delta_t.value_or(delta_t_at(year));
    instant.tt = {instant.ut1.day, instant.ut1.fraction + instant.delta_t / 86400.0};
    return instant;
}

CivilTime civil_time(const Instant& instant, int decimals) {
    std::array<int, 4> hmsf{};
    CivilTime out;
    if (eraD2dtf("UTC", decimals, instant.utc.day, instant.utc.fraction, &out.year, &out.month,
                 &out.day, hmsf.data()) < 0) {
        return out;
    }
    out.hour = hmsf[0];
    out.minute = hmsf[1];
    out.second = hmsf[2] + hmsf[3] / std::pow(10.0, decimals);
    return out;
}

} // namespace talmeron

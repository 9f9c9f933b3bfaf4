/*
 * Reads angles, numbers, dates and times typed by a user, and formats values for the reports. The
 * parsers return an empty optional for a text they cannot take whole, and leave the wording of the
 * error to their callers. Angles are first reduced to fields separated by blanks, then added up as
 * degrees, minutes and seconds under one sign. Most angle formatters go through deg_min, which
 * rounds before it splits, and they decide on the sign or name after that rounding.
 */
#include "nav/nav_text.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace talmeron {

namespace {

// Plain ASCII digits whatever the locale; a negative char is fine here, which std::isdigit would
// not allow.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A whole decimal text, -12.5e-3 and the like, as the nearest double. (The page's C++ library
// has no from_chars for floating point; strtod alone would take blanks, hex and "inf" too.)
bool read_decimal(std::string_view text, double& value) {
    // Only a minus is taken as a sign; a leading plus is the caller's business.
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    std::size_t digits = 0;
    // Stops at a second point, so "1.2.3" leaves i short of the end and is refused below.
    for (bool point = false; i < text.size() && (is_digit(text[i]) || (text[i] == '.' && !point));
         ++i) {
        point = point || text[i] == '.';
        digits += is_digit(text[i]) ? 1 : 0;
    }
    // At least one digit is needed: "5." and ".5" pass, "." and "-" do not.
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Steps over the e and a sign if there is one. "1e" and "1e-" then have no exponent digits
        // and are refused.
        i += i + 1 < text.size() && (text[i + 1] == '-' || text[i + 1] == '+') ? 2 : 1;
        const std::size_t exponent_start = i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
        }
        if (i == exponent_start) {
            return false;
        }
    }
    if (i != text.size()) {
        return false;
    }
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // refuse a good number. With it cleared, "1e999" is refused for overflow.
    errno = 0;
    value = std::strtod(copy.c_str(), nullptr);
    return errno != ERANGE && std::isfinite(value);
}

// The degree sign in UTF-8 or Latin-1, the masculine ordinal some keyboards give for it, and
// the minute and second marks, plain or typographic, all separate fields as a blank does.
std::string separators_to_blanks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte such as 0xC2 would be negative and match none of the
        // constants below.
        const auto c = static_cast<unsigned char>(text[i]);
        // The two-byte form is consumed whole. If only its second byte were replaced, the 0xC2
        // would stay in the text and spoil the number.
        if ((c == 0xC2 && i + 1 < text.size() &&
             (static_cast<unsigned char>(text[i + 1]) == 0xB0 ||
              static_cast<unsigned char>(text[i + 1]) == 0xBA))) {
            out.push_back(' ');
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xB2 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xB3)) {
            out.push_back(' '); // prime and double prime
            i += 2;
        } else if (c == '\'' || c == '"' || c == 0xB0 || c == '\t') {
            out.push_back(' ');
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// One unsigned field of an angle. Signs and exponents are refused although read_decimal would take
// them, so "1e1" is no number of degrees.
std::optional<double> number_field(std::string_view field, bool fraction_allowed) {
    if (field.empty() || (!is_digit(field.front()) && field.front() != '.')) {
        return std::nullopt;
    }
    int points = 0;
    for (const char c : field) {
        if (c == '.') {
            ++points;
        } else if (!is_digit(c)) {
            return std::nullopt;
        }
    }
    if (points > 1 || (points == 1 && !fraction_allowed) || field == ".") {
        return std::nullopt;
    }
    double value = 0;
    // Can still fail for digits alone, when there are so many that the value overflows.
    if (!read_decimal(field, value)) {
        return std::nullopt;
    }
    return value;
}

// Gives 1 for north or east, -1 for south or west, and 0 when the letter is no name for this kind.
// E and W therefore mean nothing in a latitude, and a plain angle takes no letter at all.
int name_sign(char letter, AngleKind kind) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (kind == AngleKind::longitude) {
        return c == 'E' ? 1 : c == 'W' ? -1 : 0;
    }
    if (kind == AngleKind::plain) {
        return 0;
    }
    return c == 'N' ? 1 : c == 'S' ? -1 : 0;
}

// The largest magnitude accepted, the limit itself included.
double limit_of(AngleKind kind) {
    switch (kind) {
    case AngleKind::longitude:
        return 180;
    case AngleKind::plain:
        return 360;
    default:
        return 90;
    }
}

// Tenths of a minute, rounded half up, as whole degrees and minutes.
struct DegMin {
    long degrees;
    // From 0 to 59.9 in steps of a tenth, since the carry into degrees is already done.
    double minutes;
};

DegMin deg_min(double magnitude) {
    // Counting in whole tenths of a minute, 600 to the degree, keeps 60.0' from appearing: 39.9995
    // gives 23999.7, rounds to 24000 and splits into 40 degrees 0.0. The magnitude must not be
    // negative, so callers pass an absolute or normalised value.
    const long tenths = std::lround(std::floor(magnitude * 600 + 0.5));
    return {tenths / 600, static_cast<double>(tenths % 600) / 10};
}

// The format must take a long and then a double, in that order; the compiler cannot check this
// through the parameter.
std::string formatted(const char* format, long degrees, double minutes) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, degrees, minutes);
    return buffer;
}

} // namespace

// For "S40 30" the S gives sign -1, the fields are 40 and 30, and the result is -(40 + 30/60) =
// -40.5. Any text left over or out of place makes the whole angle unreadable.
std::optional<double> parse_angle(std::string_view text, AngleKind kind) {
    std::string s = separators_to_blanks(text);
    // Blanks around, and a blank between the value and its name, are nothing.
    const auto trim = [](std::string& t) {
        const auto first = t.find_first_not_of(' ');
        t = first == std::string::npos ? std::string()
                                       : t.substr(first, t.find_last_not_of(' ') - first + 1);
    };
    trim(s);
    if (s.empty()) {
        return std::nullopt;
    }
    int sign = 0;
    // Only one name is taken off, the front one first. In "N40S" the S stays behind and
    // number_field refuses it.
    if (const int front = name_sign(s.front(), kind); front != 0) {
        sign = front;
        s = s.substr(1);
    } else if (const int back = name_sign(s.back(), kind); back != 0) {
        sign = back;
        s.pop_back();
    }
    // Needed again because taking off the name can bare a blank, as in "40 S" or "S 40".
    trim(s);
    // A sign counts only without a name. In "-40S" the minus stays in the text and is refused
    // below as a hyphen with no field before it.
    if (sign == 0 && !s.empty() && (s.front() == '-' || s.front() == '+')) {
        sign = s.front() == '-' ? -1 : 1;
        s = s.substr(1);
    }
    if (sign == 0) {
        sign = 1;
    }
    // Degrees, minutes and seconds, apart by blanks or one hyphen each.
    std::vector<std::string> fields;
    std::string field;
    for (const char c : s) {
        // Runs of blanks are harmless, but a hyphen must directly follow a field: "40-30" gives
        // two fields, while "40--30" and "40 -30" are refused.
        if (c == ' ' || c == '-') {
            if (!field.empty()) {
                fields.push_back(field);
                field.clear();
            } else if (c == '-') {
                return std::nullopt;
            }
        } else {
            field.push_back(c);
        }
    }
    if (!field.empty()) {
        // A last hyphen has already closed its field, so "40-" is caught here instead of passing
        // as 40.
        fields.push_back(field);
    } else if (!s.empty() && s.back() == '-') {
        return std::nullopt;
    }
    if (fields.empty() || fields.size() > 3) {
        return std::nullopt;
    }
    double value = 0;
    double scale = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Only the last field may have a fraction, so "40.5 30" is refused.
        const auto part = number_field(fields[i], i + 1 == fields.size());
        if (!part || (i > 0 && *part >= 60)) {
            return std::nullopt;
        }
        // Scale runs through 1, 60 and 3600: "40 30 36" gives 40 + 0.5 + 0.01 = 40.51.
        value += *part / scale;
        scale *= 60;
    }
    // Tested on the complete sum, so a latitude of "90" passes and "90 0.1" does not. A plain 360
    // is returned as 360, not turned into 0.
    if (value > limit_of(kind) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return sign * value;
}

// Completes the "give it as" of angle_operand's message, so the examples must stay forms that
// parse_angle reads for the same kind.
std::string angle_forms(AngleKind kind) {
    switch (kind) {
    case AngleKind::longitude:
        return "73°30.0'W, 73 30.0 W, 73-30.0W, 73.5W, -73.5 or W73 30";
    case AngleKind::plain:
        return "40°30.0', 40 30.0, 40-30.0 or 40.5";
    default:
        return "40°30.0'S, 40 30.0 S, 40-30.0S, 40.5S, -40.5 or S40 30";
    }
}

std::optional<double> parse_number_text(std::string_view text) {
    double value = 0;
    if (text.empty()) {
        return std::nullopt;
    }
    const char* first = text.data();
    // read_decimal knows no plus, so it is dropped here. A lone "+" leaves an empty text, which is
    // refused there for having no digit.
    if (*first == '+') {
        ++first;
    }
    if (!read_decimal(text.substr(static_cast<std::size_t>(first - text.data())), value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<CivilTime> parse_date(std::string_view text) {
    CivilTime t;
    int consumed = 0;
    const std::string s(text);
    // Ten characters exactly; %n records how far the scan came and is not counted in the 3
    // results.
    if (s.size() != 10 ||
        std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &consumed) != 3 ||
        consumed != 10 || s[4] != '-' || s[7] != '-') {
        return std::nullopt;
    }
    // sscanf skips blanks before a number, so "2026- 1- 2" gets through the test above with all
    // ten characters consumed. This loop insists on a digit in each place.
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (!is_digit(s[i])) {
            return std::nullopt;
        }
    }
    // The fields are only known to be digits so far; utc_date decides whether there is such a day.
    if (!utc_date(t)) {
        return std::nullopt;
    }
    return t;
}

std::optional<CivilTime> parse_time(std::string_view text) {
    // Ten characters of date, a separator and hh:mm make 16, which also keeps text[10] and
    // substr(11) within the text.
    if (text.size() < 16) {
        return std::nullopt;
    }
    auto date = parse_date(text.substr(0, 10));
    if (!date || (text[10] != 'T' && text[10] != ' ')) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(11);
    if (!rest.empty() && (rest.back() == 'Z' || rest.back() == 'z')) {
        // The Z is optional. It counted towards the 16 above, so "2026-12-25T14:3Z" gets this far
        // and is refused by the length test below.
        rest.remove_suffix(1);
    }
    // hh:mm or hh:mm:ss[.fff]
    if (rest.size() < 5 || !is_digit(rest[0]) || !is_digit(rest[1]) || rest[2] != ':' ||
        !is_digit(rest[3]) || !is_digit(rest[4])) {
        return std::nullopt;
    }
    date->hour = (rest[0] - '0') * 10 + (rest[1] - '0');
    date->minute = (rest[3] - '0') * 10 + (rest[4] - '0');
    date->second = 0;
    if (rest.size() > 5) {
        if (rest[5] != ':' || rest.size() < 8 || !is_digit(rest[6]) || !is_digit(rest[7])) {
            return std::nullopt;
        }
        const auto seconds = number_field(rest.substr(6), true);
        // Two digits are already assured, and a third character can only be a point: "05.25"
        // passes, "123" does not.
        if (!seconds || (rest.size() > 8 && rest[8] != '.')) {
            return std::nullopt;
        }
        date->second = *seconds;
    }
    // Seconds up to but not including 61 leave room for a leap second, 23:59:60; utc_date has the
    // final say on the complete time.
    if (date->hour > 23 || date->minute > 59 || date->second >= 61 || !utc_date(*date)) {
        return std::nullopt;
    }
    return date;
}

std::string hour_angle_text(double degrees) {
    // fmod keeps the sign of its argument, hence the added turn and the second fmod: -10 becomes
    // 350, and 370 becomes 10.
    DegMin dm = deg_min(std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0));
    // Rounding can still reach a full turn: 359.9995 comes out of deg_min as 360 degrees 0.0 and
    // must print as 0.
    if (dm.degrees >= 360) {
        dm.degrees -= 360;
    }
    return formatted("%3ld°%04.1f'", dm.degrees, dm.minutes);
}

std::string declination_text(double degrees) {
    const DegMin dm = deg_min(std::abs(degrees));
    // S depends on the rounded value, so a tiny negative such as -0.0001 prints as N with zeros
    // rather than as a south zero.
    const bool south = degrees < 0 && (dm.degrees != 0 || dm.minutes != 0);
    return formatted(south ? "S%3ld°%04.1f'" : "N%3ld°%04.1f'", dm.degrees, dm.minutes);
}

std::string position_text(double degrees, AngleKind kind) {
    const DegMin dm = deg_min(std::abs(degrees));
    const bool negative = degrees < 0 && (dm.degrees != 0 || dm.minutes != 0);
    if (kind == AngleKind::longitude) {
        // Longitude has three digits of degrees and latitude two, each padded with zeros, with the
        // name at the end.
        return formatted("%03ld°%04.1f'", dm.degrees, dm.minutes) + (negative ? "W" : "E");
    }
    return formatted("%02ld°%04.1f'", dm.degrees, dm.minutes) + (negative ? "S" : "N");
}

std::string altitude_text(double degrees) {
    const DegMin dm = deg_min(std::abs(degrees));
    const bool negative = degrees < 0 && (dm.degrees != 0 || dm.minutes != 0);
    const std::string text =
        formatted(negative ? "-%ld°%04.1f'" : "%ld°%04.1f'", dm.degrees, dm.minutes);
    // Right in nine columns; the degree sign is two bytes and one column.
    const std::size_t columns = text.size() - 1;
    // "5°07.3'" has 8 bytes and 7 columns, so two blanks go in front. A text of nine columns or
    // more is left as it is.
    return std::string(columns < 9 ? 9 - columns : 0, ' ') + text;
}

std::string zn_text(double zn) {
    const double rounded = std::floor(zn * 10 + 0.5) / 10;
    char buffer[16];
    // 359.96 rounds to 360.0 and is shown as 000.0. The width of 5 with leading zeros turns 66.6
    // into 066.6.
    std::snprintf(buffer, sizeof buffer, "%05.1f°", rounded >= 360 ? rounded - 360 : rounded);
    return buffer;
}

std::string minutes_text(double degrees) {
    char buffer[32];
    // Converts degrees to minutes of arc with one decimal: 0.05 gives 30 tenths, shown as 3.0'. A
    // negative value keeps its minus sign.
    std::snprintf(buffer, sizeof buffer, "%.1f'", std::floor(degrees * 600 + 0.5) / 10);
    return buffer;
}

std::string iso_date(const CivilTime& date) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

std::string iso_time(const Instant& instant) {
    const CivilTime t = civil_time(instant);
    char buffer[48];
    // The cast drops any fraction of a second instead of rounding it, so 59.9 shows as 59 and not
    // as 60.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                  t.hour, t.minute, static_cast<int>(t.second));
    return buffer;
}

std::string clock_text(const Instant& instant) {
    const CivilTime t = civil_time(instant);
    char buffer[32];
    // Cuts the seconds as iso_time does, so the text and JSON outputs show the same time for an
    // event.
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", t.hour, t.minute,
                  static_cast<int>(t.second));
    return buffer;
}

} // namespace talmeron

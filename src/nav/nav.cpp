/*
 * Turns the arguments of talmeron-nav into output text, error text and an exit status. run_nav has
 * read_arguments sort the words into a command, operands and options, checks the options against
 * what the command takes, fills in the time settings and calls the one command function. The
 * readers at the end are what the commands use to turn option and operand texts into values.
 * Readers and checks report a fault by throwing UsageError, which run_nav alone turns into status
 * 2 and a message, so a command needs no error path of its own.
 */
#include "nav/nav.hpp"

#include <set>

#include "nav/nav_command.hpp"

#ifndef TALMERON_VERSION
// Used when the build defines no version. A definition from the build has to be a string literal,
// since it is appended to a std::string.
#define TALMERON_VERSION "0"
#endif

namespace talmeron {

namespace {

// Printed as it stands by --help. It is kept by hand, so a change to option_rules or
// command_options needs a matching change here.
constexpr const char* usage_text = R"(Usage: talmeron-nav COMMAND [ARGUMENTS] [OPTIONS]

The almanac, the moment of each mark, the pass, a sight reduction and a compass check.

Commands:
  almanac BODY [--at TIME]       GHA, Dec (SHA for a star, SD and HP for the Sun and Moon)
  almanac BODY --date DATE       the day's hourly GHA and Dec, as a daily page
  almanac stars [--date DATE]    SHA and Dec of the 57 navigational stars and Polaris at 0h
  events BODY --lat LAT --lon LON [--date DATE] [--horizon celestial|visible] [--eye METRES]
         [--bearing OBSERVED]    the UT of each mark of that day
  solve LAT DEC                  one pass: the report's lines as the screen shows them
  table LAT --dec FROM TO STEP   the pass for a range of declinations, one line each
  reduce BODY --at TIME --lat LAT --lon LON --hs ALT [--limb lower|upper] [--ie MIN]
         [--eye METRES]          a sight reduction: corrections, Ho, Hc, Zn, intercept
  compass --zn TRUE --bearing OBSERVED [--variation VAR]
                                 compass error and deviation

Options:
  --json            one JSON document instead of text: angles in degrees, north and east
                    positive, times ISO 8601 UTC
  --dut1 SECONDS    UT1 - UTC (default 0)
  --delta-t SECONDS TT - UT1 (default: observed values to 2026, extrapolated after)
  --help            this text
  --version         the version

BODY: Sun, Moon, Venus, Mars, Jupiter, Saturn, a navigational star by name or number (1 to 57)
or Polaris; any case, an unambiguous start is enough.
Angles: 40°30.0'S, 40 30.0 S, 40-30.0S, 40.5S, -40.5, S40 30 (a longitude with E or W).
Times (UTC): 2026-12-25T14:30:00Z, 2026-12-25 14:30, or now. Dates: 2026-12-25.

Marks: the prime-vertical crossings (or, for a latitude below a declination of the same name,
the greatest azimuths), rising and setting with the amplitude and Zn, and meridian passage,
each with GHA, Dec, altitude and Zn; a mark that does not happen that day is said so. The
celestial horizon puts the centre at true altitude 0; the visible horizon puts it at
-(34' refraction + 1.76' sqrt(eye in metres) dip + semi-diameter - the Moon's parallax).
Where the declination moves during the day the moment is iterated to well under 1 s.

Exit status: 0 on success, 2 for a command line that cannot be carried out.
)";

// One option by its name without the dashes, and the exact number of values it consumes; 0 marks a
// plain switch.
struct OptionRule {
    const char* name;
    int values;
};

constexpr OptionRule option_rules[] = {
    {"at", 1},        {"date", 1}, {"lat", 1},     {"lon", 1},  {"horizon", 1}, {"eye", 1},
    {"dec", 3},       {"hs", 1},   {"limb", 1},    {"ie", 1},   {"zn", 1},      {"bearing", 1},
    {"variation", 1}, {"dut1", 1}, {"delta-t", 1}, {"json", 0},
};

// Returns a pointer into the constant table, or nullptr for an unknown name. --help and --version
// are not in the table because read_arguments handles them earlier; "--help=x" does reach this
// lookup and is refused as unknown.
const OptionRule* rule_of(const std::string& name) {
    for (const auto& rule : option_rules) {
        if (name == rule.name) {
            return &rule;
        }
    }
    return nullptr;
}

// The options each command takes, beyond --json, --dut1 and --delta-t.
const std::map<std::string, std::set<std::string>>& command_options() {
    // Built once, at the first call. Each command needs an entry even when it has no options of
    // its own, as solve does, because run_nav takes a missing entry for an unknown command.
    static const std::map<std::string, std::set<std::string>> options = {
        {"almanac", {"at", "date"}},
        {"events", {"date", "lat", "lon", "horizon", "eye", "bearing"}},
        {"solve", {}},
        {"table", {"dec"}},
        {"reduce", {"at", "lat", "lon", "hs", "limb", "ie", "eye"}},
        {"compass", {"zn", "bearing", "variation"}},
    };
    return options;
}

// "-40.5" and "-.5" are values, not options.
bool looks_like_option(const std::string& token) {
    // A lone "-" is too short to be an option and counts as an ordinary word. "-h" and "--" do
    // look like options, while "-40.5" can stand as an operand.
    return token.size() >= 2 && token[0] == '-' && !(token[1] >= '0' && token[1] <= '9') &&
           token[1] != '.';
}

// Sorts the words without knowing which options suit the command; run_nav checks that later. It
// reads on after --help or --version, so an unknown option further along still throws.
NavRequest read_arguments(const std::vector<std::string>& arguments, bool& help, bool& version) {
    NavRequest request;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& token = arguments[i];
        if (options_ended || !looks_like_option(token)) {
            // The first word that is not an option is the command, so options may come before it,
            // as in "--json solve 40 20".
            if (request.command.empty()) {
                request.command = token;
            } else {
                request.operands.push_back(token);
            }
            continue;
        }
        // Tested before the general "--" handling, which would otherwise look up an empty name.
        // After it "--help" and "-h" are ordinary words too.
        if (token == "--") {
            options_ended = true;
            continue;
        }
        if (token == "--help" || token == "-h") {
            help = true;
            continue;
        }
        if (token == "--version") {
            version = true;
            continue;
        }
        // Apart from -h there are no options with a single dash.
        if (token.rfind("--", 0) != 0) {
            throw UsageError("unknown option '" + token + "'");
        }
        std::string name = token.substr(2);
        std::vector<std::string> values;
        // Splits at the first equals sign only, so later ones stay in the value. The value has to
        // be taken out before name is shortened, as both come from the same string.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            values.push_back(name.substr(equals + 1));
            name = name.substr(0, equals);
        }
        const OptionRule* rule = rule_of(name);
        if (rule == nullptr) {
            throw UsageError("unknown option '--" + name + "'");
        }
        // Refuses "--json=1", and "--json=" as well, since an empty text after the sign still
        // counts as a value.
        if (rule->values == 0 && !values.empty()) {
            throw UsageError("option '--" + name + "' takes no value");
        }
        // Fills up what the equals sign did not give: "--dec=0 20 5" starts with "0" and takes
        // "20" and "5" from the arguments. They are taken without asking whether they look like
        // options, which lets "--lat -40.5" work. Advancing i here keeps the outer loop from
        // reading them again.
        while (static_cast<int>(values.size()) < rule->values) {
            if (++i >= arguments.size()) {
                throw UsageError("option '--" + name + "' needs " +
                                 (rule->values == 1 ? std::string("a value")
                                                    : std::to_string(rule->values) + " values"));
            }
            values.push_back(arguments[i]);
        }
        // A repeated option is an error; neither the first nor the last value silently wins.
        if (request.options.count(name) != 0) {
            throw UsageError("option '--" + name + "' given twice");
        }
        // A switch such as json is stored with an empty list. has() works for it, but option()
        // must not be called, because it takes the front of the list.
        request.options[name] = values;
    }
    return request;
}

} // namespace

// Only UsageError is caught here; any other exception passes on to the caller.
NavOutcome run_nav(const std::vector<std::string>& arguments, const CivilTime& now) {
    NavOutcome outcome;
    try {
        bool help = false;
        bool version = false;
        NavRequest request = read_arguments(arguments, help, version);
        // Help wins over version when both are given, and neither needs a command. Both leave the
        // status at 0.
        if (help) {
            outcome.out = usage_text;
            return outcome;
        }
        if (version) {
            outcome.out = std::string("talmeron-nav ") + TALMERON_VERSION + "\n";
            return outcome;
        }
        if (request.command.empty()) {
            throw UsageError("a command is missing");
        }
        // Done before any option is judged, because the rules of an unknown command would not
        // exist. The iterator stays valid, as the map is static and constant.
        const auto rules = command_options().find(request.command);
        if (rules == command_options().end()) {
            throw UsageError("unknown command '" + request.command + "'");
        }
        // The three exempt options are common to all commands. The map is sorted by name, so of
        // several unsuitable options the alphabetically first is reported, not the first typed.
        for (const auto& [name, values] : request.options) {
            if (name != "json" && name != "dut1" && name != "delta-t" &&
                rules->second.count(name) == 0) {
                throw UsageError("'" + request.command + "' takes no option '--" + name + "'");
            }
        }
        // now, json and time must be filled in before a command runs: date_option and
        // moment_option fall back on now, and the commands compute with time.
        request.now = now;
        request.json = request.has("json");
        if (request.has("dut1")) {
            request.time.dut1 = number_option(request, "dut1", "DUT1");
            // Exactly 1 and -1 still pass.
            if (std::abs(request.time.dut1) > 1) {
                throw UsageError("DUT1 '" + request.option("dut1") +
                                 "' is beyond 1 s, as UT1 - UTC never is");
            }
        }
        // Left unset when the option is missing, so that the default of TimeOptions applies.
        // Unlike DUT1 it has no range check.
        if (request.has("delta-t")) {
            request.time.delta_t = number_option(request, "delta-t", "Delta T");
        }
        std::string text;
        if (request.command == "almanac") {
            text = almanac_command(request);
        } else if (request.command == "events") {
            text = events_command(request);
        } else if (request.command == "solve") {
            text = solve_command(request);
        } else if (request.command == "table") {
            text = table_command(request);
        } else if (request.command == "reduce") {
            text = reduce_command(request);
        } else {
            // Only compass is left here, since other names were refused above. A command added to
            // command_options needs its own branch, or it would run compass_command.
            text = compass_command(request);
        }
        outcome.out = text;
        // The JSON text arrives without a final newline, whereas a text report has to bring its
        // own.
        if (request.json) {
            outcome.out += "\n";
        }
    } catch (const UsageError& error) {
        outcome.status = 2;
        // A failed run leaves nothing for the standard output, so a script that reads it cannot
        // mistake a partial result for an answer.
        outcome.out.clear();
        outcome.err =
            std::string("talmeron-nav: ") + error.what() + "\nTry 'talmeron-nav --help'.\n";
    }
    return outcome;
}

// The readers shared by the commands.

double angle_operand(const std::string& text, AngleKind kind, const char* what) {
    // The optional tells an unreadable text from a real 0. parse_angle also returns nothing for a
    // value out of range, so a latitude of 95 gets this same message.
    const auto value = parse_angle(text, kind);
    if (!value) {
        throw UsageError(std::string("cannot read the ") + what + " '" + text + "': give it as " +
                         angle_forms(kind));
    }
    return *value;
}

double angle_option(const NavRequest& request, const std::string& name, AngleKind kind,
                    const char* what) {
    // Must come first: option() uses map::at, whose std::out_of_range for a missing name would not
    // be caught as a UsageError in run_nav.
    require_option(request, name);
    return angle_operand(request.option(name), kind, what);
}

double number_text(const std::string& text, const char* what) {
    const auto value = parse_number_text(text);
    if (!value) {
        throw UsageError(std::string("cannot read the ") + what + " '" + text +
                         "': give a number, as 2.5 or -0.3");
    }
    return *value;
}

double number_option(const NavRequest& request, const std::string& name, const char* what) {
    require_option(request, name);
    return number_text(request.option(name), what);
}

// Three outcomes: a body found, several candidates, which are listed so the user can type more
// letters, or nothing at all.
Body body_operand(const std::string& text) {
    const BodyLookup lookup = find_body(text);
    if (lookup.body) {
        return *lookup.body;
    }
    if (!lookup.candidates.empty()) {
        std::string names;
        for (const auto& name : lookup.candidates) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        throw UsageError("the body '" + text + "' is ambiguous: " + names);
    }
    throw UsageError("unknown body '" + text +
                     "': give Sun, Moon, Venus, Mars, Jupiter, Saturn, a navigational star by name "
                     "or number, or "
                     "Polaris");
}

Instant moment_option(const NavRequest& request) {
    CivilTime time = request.now;
    // "now" and a missing --at leave the moment handed to run_nav in place, so the system clock is
    // not read here.
    if (request.has("at") && request.option("at") != "now") {
        const auto parsed = parse_time(request.option("at"));
        if (!parsed) {
            throw UsageError("cannot read the time '" + request.option("at") +
                             "': give it as 2026-12-25T14:30:00Z, 2026-12-25 14:30 or now (UTC)");
        }
        time = *parsed;
    }
    // Applies to the fallback moment as well as to a parsed one, since both go through time.
    const auto date = utc_date(time);
    if (!date) {
        throw UsageError("the time '" + request.option("at") + "' does not exist");
    }
    return instant_at(*date, 0, request.time);
}

JulianDate date_option(const NavRequest& request, CivilTime* shown) {
    CivilTime date = request.now;
    if (request.has("date")) {
        const auto parsed = parse_date(request.option("date"));
        if (!parsed) {
            throw UsageError("cannot read the date '" + request.option("date") +
                             "': give it as 2026-12-25");
        }
        date = *parsed;
    }
    // Matters when the date falls back to now: at 14:30 the day would otherwise begin at 14:30
    // instead of 0h.
    date.hour = 0;
    date.minute = 0;
    date.second = 0;
    if (shown != nullptr) {
        *shown = date;
    }
    // Dereferenced without a test. parse_date returns only days that utc_date accepts; for the
    // fallback, the caller of run_nav must supply a real date as now.
    return *utc_date(date);
}

void require_option(const NavRequest& request, const std::string& name) {
    if (!request.has(name)) {
        throw UsageError("'" + request.command + "' needs --" + name);
    }
}

// Demands exactly count operands; names is worded to fit both "needs ..." and "takes ... only".
void require_operands(const NavRequest& request, std::size_t count, const char* names) {
    if (request.operands.size() < count) {
        throw UsageError("'" + request.command + "' needs " + names);
    }
    // The index count is the first surplus operand: with count 1 and the operands Sun and Moon,
    // the message names Moon.
    if (request.operands.size() > count) {
        throw UsageError("'" + request.command + "' takes " + names + " only, not '" +
                         request.operands[count] + "'");
    }
}

} // namespace talmeron

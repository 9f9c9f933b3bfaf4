// talmeron-nav's command lines, through run_nav: what each bad one says, and the outputs that
// must agree with the almanac and the pass.
#include <gtest/gtest.h>

#include "nav/nav.hpp"

namespace talmeron {
namespace {

// Calls run_nav in-process with a vector of arguments and checks the status, out and err of the
// NavOutcome it returns. The run helper passes the fixed time below in place of a clock, so a line
// that says now, or gives no time, yields the same text on each run. Refused lines are checked
// against a table of messages; accepted ones by whole text, by opening or by fragment, depending
// on how much of the output a test means to pin. The almanac figures asserted hold only for the
// dates written beside them, so changing a date or the fixed time means new expected values.
const CivilTime christmas{2026, 12, 25, 14, 30, 0};

// The list begins with the command itself, with no program name before it. Taking the vector by
// value lets a test pass a braced list directly.
NavOutcome run(std::vector<std::string> arguments) {
    return run_nav(arguments, christmas);
}

TEST(CommandLine, BadLinesNameTheFaultAndHelpAndExit2) {
    struct Case {
        std::vector<std::string> arguments;
        // The message without the "talmeron-nav: " in front. It need only be the beginning of what
        // is written, so a row may stop before the list of accepted forms, as the one for the
        // declination '10E' does.
        const char* says;
    };
    // Some rows are close pairs that must keep different messages: --eye exists but not for
    // almanac, while --frobnicate exists nowhere. Reduce without --at is refused, though almanac
    // without it falls back to the current time. The step row spans 180 degrees by 0.001, about
    // 180000 declinations against the limit of 10000.
    const Case cases[] = {
        {{}, "a command is missing"},
        {{"bogus"}, "unknown command 'bogus'"},
        {{"almanac"}, "'almanac' needs a BODY, or 'stars'"},
        {{"almanac", "sun", "moon"}, "'almanac' takes a BODY, or 'stars' only, not 'moon'"},
        {{"almanac", "pluto"}, "unknown body 'pluto'"},
        {{"almanac", "ma"}, "the body 'ma' is ambiguous: Mars, Markab"},
        {{"almanac", "sun", "--at"}, "option '--at' needs a value"},
        {{"almanac", "sun", "--at", "noon"},
         "cannot read the time 'noon': give it as 2026-12-25T14:30:00Z, "
         "2026-12-25 14:30 or now (UTC)"},
        {{"almanac", "sun", "--at", "now", "--date", "2026-12-25"},
         "'almanac' takes --at or --date, not both"},
        {{"almanac", "sun", "--at", "now", "--at", "now"}, "option '--at' given twice"},
        {{"almanac", "sun", "--eye", "3"}, "'almanac' takes no option '--eye'"},
        {{"almanac", "sun", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"almanac", "sun", "-x"}, "unknown option '-x'"},
        {{"almanac", "sun", "--json=yes"}, "option '--json' takes no value"},
        {{"almanac", "sun", "--dut1", "1.5"}, "DUT1 '1.5' is beyond 1 s"},
        {{"almanac", "sun", "--delta-t", "abc"}, "cannot read the Delta T 'abc': give a number"},
        {{"almanac", "stars", "--at", "now"}, "'almanac stars' takes --date, not --at"},
        {{"almanac", "sun", "--date", "2026-13-01"},
         "cannot read the date '2026-13-01': give it as 2026-12-25"},
        {{"solve", "40N"}, "'solve' needs LAT and DEC"},
        {{"solve", "91N", "10N"},
         "cannot read the latitude '91N': give it as 40°30.0'S, 40 30.0 S, 40-30.0S, "
         "40.5S, -40.5 or S40 30"},
        {{"solve", "40N", "10E"}, "cannot read the declination '10E'"},
        {{"table", "40N"}, "'table' needs --dec"},
        {{"table", "40N", "--dec", "10N", "20N"}, "option '--dec' needs 3 values"},
        {{"table", "40N", "--dec", "10N", "20N", "0"}, "the step of --dec must not be 0"},
        {{"table", "40N", "--dec", "90S", "90N", "0.001"},
         "--dec gives more than 10000 declinations"},
        {{"events", "sun", "--lat", "40N"}, "'events' needs --lon"},
        {{"events", "sun", "--lat", "40N", "--lon", "10N"},
         "cannot read the longitude '10N': give it as "
         "73°30.0'W"},
        {{"events", "sun", "--lat", "40N", "--lon", "10E", "--horizon", "sea"},
         "the horizon 'sea' is neither celestial nor visible"},
        {{"events", "sun", "--lat", "40N", "--lon", "10E", "--eye", "3"},
         "--eye needs --horizon visible"},
        {{"events", "sun", "--lat", "40N", "--lon", "10E", "--horizon", "visible", "--eye", "-1"},
         "the height of eye '-1' is not between 0 and 1000 m"},
        {{"reduce", "sun", "--lat", "40N", "--lon", "10E", "--hs", "30"}, "'reduce' needs --at"},
        {{"reduce", "sun", "--at", "now", "--lat", "40N", "--lon", "10E"}, "'reduce' needs --hs"},
        {{"reduce", "sun", "--at", "now", "--lat", "40N", "--lon", "10E", "--hs", "30", "--limb",
          "side"},
         "the limb 'side' is neither lower nor upper"},
        {{"compass", "--zn", "90"}, "'compass' needs --bearing"},
        {{"compass", "--zn", "90", "--bearing", "88", "--variation", "3N"},
         "cannot read the variation '3N'"},
        {{"compass", "extra", "--zn", "90", "--bearing", "88"},
         "'compass' takes no operand only, not 'extra'"},
    };
    for (const auto& c : cases) {
        const NavOutcome outcome = run(c.arguments);
        // The command line is put together again only to label a failure, since all rows share the
        // same expectations.
        std::string line;
        for (const auto& a : c.arguments) {
            line += a + " ";
        }
        // EXPECT rather than ASSERT here, so one wrong row does not hide the rows after it.
        EXPECT_EQ(outcome.status, 2) << line;
        EXPECT_EQ(outcome.out, "") << line;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that err begins with this text.
        EXPECT_EQ(outcome.err.rfind(std::string("talmeron-nav: ") + c.says, 0), 0u) << line << "\n"
                                                                                    << outcome.err;
        // The newline in front makes the hint start a line of its own after the message, however
        // long that message is.
        EXPECT_NE(outcome.err.find("\nTry 'talmeron-nav --help'.\n"), std::string::npos) << line;
    }
}

TEST(CommandLine, HelpAndVersionGoToTheStandardOutput) {
    const NavOutcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: talmeron-nav COMMAND", 0), 0u);
    // The visible horizon's correction is written in the help.
    EXPECT_NE(help.out.find("34' refraction + 1.76' sqrt(eye in metres) dip"), std::string::npos);
    // Help wins over the missing BODY: almanac alone is an error with status 2, but with --help it
    // gives the same general text.
    EXPECT_EQ(run({"almanac", "--help"}).out, help.out);
    const NavOutcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the name and the blank after it are fixed, so a new version number does not break the
    // test.
    EXPECT_EQ(version.out.rfind("talmeron-nav ", 0), 0u);
}

TEST(CommandLine, SolveWritesTheScreensReport) {
    // Latitude 40°30' S, declination 15°30' S: the pass of the README's picture.
    const NavOutcome solve = run({"solve", "40 30 S", "15-30S"});
    ASSERT_EQ(solve.status, 0) << solve.err;
    // The whole report is compared, blanks and line ends included. The figures follow from sin Alt
    // = sin 15.5° / sin 40.5° = 0.4115, giving 24.30°, and cos t = tan 15.5° / tan 40.5° = 0.3247,
    // giving 71.05°. The second LHA is 360 - 71.05 = 288.95.
    EXPECT_EQ(solve.out, " LAT =  40°30.0' S,  DEC =  15°30.0' S,  SAME NAME\n"
                         "\n"
                         " Alt =  24.30°\n"
                         " t   =  71.05°\n"
                         "\n"
                         " LHA =  71.05°, OR 288.95°\n"
                         " Z   =  90.00°\n"
                         " Zn  =  90.00°, OR 270.00°\n");
    // North against south makes the names contrary, and the report must say so instead of giving
    // an ordinary altitude.
    const NavOutcome contrary = run({"solve", "40N", "10S"});
    EXPECT_NE(contrary.out.find(" Alt =   0.00°, LAT & DEC ARE CONTRARY\n"), std::string::npos);
    EXPECT_NE(contrary.out.find("NEAREST APPROACH TO TALMERON, CONTRARY\n"), std::string::npos);
    // The stored doubles, 17 significant digits: they read back as the same numbers.
    const NavOutcome json = run({"solve", "40.5S", "15.5S", "--json"});
    // Latitude and declination are written without sign, their names in fields of their own. The
    // comparison stops after alt, so the fields behind it are not pinned here.
    EXPECT_EQ(
        json.out.rfind(
            "{\"lat\":40.5,\"lat_sign\":\"S\",\"dec\":15.5,\"dec_sign\":\"S\",\"contrary\":false,"
            "\"lat_below_dec\":false,\"alt\":24.298178174850868,",
            0),
        0u)
        << json.out;
    // A latitude of 0 is the pass's stand-in.
    EXPECT_NE(run({"solve", "0", "10N", "--json"}).out.find("\"lat\":0.00016666666488163173"),
              std::string::npos);
}

TEST(CommandLine, AlmanacTextAndJsonAgree) {
    const NavOutcome text =
        run({"almanac", "sun", "--at", "2026-12-25T14:30:00Z", "--dut1", "0.3"});
    ASSERT_EQ(text.status, 0) << text.err;
    // The text stops before the tenth of a minute, so the last digit of the GHA is left open.
    EXPECT_EQ(text.out.rfind("Sun at 2026-12-25T14:30:00Z\nGHA   37°28.", 0), 0u) << text.out;
    EXPECT_NE(text.out.find("DUT1 +0.3 s"), std::string::npos);
    const NavOutcome json = run({"almanac", "sirius", "--json"}); // at "now"
    // A star has an SHA but neither semidiameter nor horizontal parallax, hence the nulls. Several
    // keys carry only the first digits of their value, and dut1 is 0 when the option is not given.
    for (const char* key : {"\"body\":\"Sirius\"", "\"at\":\"2026-12-25T14:30:00Z\"", "\"gha\":2",
                            "\"sha\":258.", "\"sd\":null", "\"hp\":null", "\"dut1\":0"}) {
        EXPECT_NE(json.out.find(key), std::string::npos) << key << " in " << json.out;
    }
    // With --date the output is a page for the day, and a row starting with 23 shows that it runs
    // to the last hour.
    const NavOutcome page = run({"almanac", "moon", "--date", "2026-12-25"});
    EXPECT_NE(page.out.find("\n23  "), std::string::npos);
    EXPECT_NE(page.out.find("HP"), std::string::npos);
    // Polaris is listed without a number, so a reader of the JSON must accept null there.
    const NavOutcome stars = run({"almanac", "stars", "--date", "2026-12-25", "--json"});
    EXPECT_NE(stars.out.find("{\"number\":57,\"name\":\"Markab\""), std::string::npos);
    EXPECT_NE(stars.out.find("{\"number\":null,\"name\":\"Polaris\""), std::string::npos);
}

TEST(CommandLine, EventsSayWhatDoesNotHappen) {
    // Canopus stands near declination 53° S. From 45° N it culminates about 8° below the horizon,
    // so it never rises, and a declination greater than the latitude keeps it off the prime
    // vertical.
    const NavOutcome canopus =
        run({"events", "canopus", "--date", "2026-03-01", "--lat", "45N", "--lon", "0"});
    EXPECT_NE(canopus.out.find("none      never rises\n"), std::string::npos) << canopus.out;
    EXPECT_NE(canopus.out.find("none      does not reach the prime vertical\n"), std::string::npos);
    // The Sun's declination, about 23.4° S, has the same name as the latitude and is smaller, so
    // it rises, sets and crosses the prime vertical, and the list of things that do not happen is
    // empty. The amplitude is negative towards the south: sin 23.4° / cos 40.5° gives about 31.5°.
    const NavOutcome json = run({"events", "sun", "--date", "2026-12-25", "--lat", "40.5S", "--lon",
                                 "73W", "--json", "--bearing", "120"});
    EXPECT_NE(json.out.find("\"kind\":\"crossing\",\"side\":\"E\",\"at\":\"2026-12-25T12:53:44Z\""),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"kind\":\"rising\""), std::string::npos);
    EXPECT_NE(json.out.find("\"amplitude\":-31."), std::string::npos);
    EXPECT_NE(json.out.find("\"compass_error\":"), std::string::npos);
    EXPECT_NE(json.out.find("\"report\":{\"contrary\":false"), std::string::npos);
    EXPECT_NE(json.out.find("\"none\":[]"), std::string::npos);
}

TEST(CommandLine, CompassErrorAndDeviation) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // The error is Zn less the bearing, east positive, and the deviation is the error less the
    // variation: 113.4 - 110 = 3.4 E, and 3.4 + 3.5 = 6.9 E. Across north the difference is
    // brought within half a circle, so 2 - 358 = -356 becomes 4 E. A zero error has no letter.
    const Case cases[] = {
        {{"compass", "--zn", "113.4", "--bearing", "110", "--variation", "3.5W"},
         "Compass error  3.4° E\nVariation      3.5° W\nDeviation      6.9° E\n"},
        {{"compass", "--zn", "2", "--bearing", "358"}, "Compass error  4.0° E\n"},
        {{"compass", "--zn", "358", "--bearing", "2", "--variation", "E4"},
         "Compass error  4.0° W\nVariation      4.0° E\nDeviation      8.0° W\n"},
        {{"compass", "--zn", "90", "--bearing", "90"}, "Compass error  0.0°\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments).out, c.says);
    }
}

TEST(CommandLine, ReduceShowsEachCorrection) {
    // The Sun's lower limb, 10 m eye, 1.5' on the arc, at the altitude the almanac itself gives:
    // the intercept is then the corrections' own sum gone back, near zero.
    const NavOutcome r = run({"reduce", "sun", "--at", "2026-12-25 14:30", "--lat", "40.5S",
                              "--lon", "73W", "--hs", "55 30.8", "--ie", "1.5", "--eye", "10"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Each text ends with its newline, so nothing may follow the value. The dip is 1.76' times the
    // root of 10, or 5.6'. The four corrections add up to +8.5', taking 55°30.8' to 55°39.3',
    // within a minute of Hc.
    for (const char* line :
         {"IC         -1.5'\n", "Dip        -5.6'\n", "Refraction -0.7'\n", "SD lower   +16.3'\n",
          "Hc          55°40.1'\n", "Zn         071.0°\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "in\n" << r.out;
    }
    EXPECT_NE(r.out.find("Intercept  "), std::string::npos);
}

} // namespace
} // namespace talmeron

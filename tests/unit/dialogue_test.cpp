/*
 * Plays scripted keystrokes through the whole dialogue and checks what is left on the screen or,
 * with redirected output, the text written. A full pass takes six entries, the degrees, minutes
 * and sign of the latitude and then of the declination, followed by the answer to DO AGAIN; an
 * entry left empty keeps the default shown in brackets. Results start at row 1 of a cleared
 * screen, so the length of a script decides whether prompts or results can be seen at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue_run.hpp"

namespace talmeron {
namespace {

using testing::DialogueRun;
using testing::redirected_output;
using testing::run_dialogue_on;
using testing::ScriptedConsole;

TEST(Dialogue, FirstPassWithEveryEntryLeftEmpty) {
    DialogueRun run("\r\r\r\r\r\rn\r");
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        " LAT =  30°00.0' N,  DEC =  23°00.0' N,  SAME NAME",
        "",
        " Alt =  51.39°",
        " t   =  42.67°",
        "",
        " LHA =  42.67°, OR 317.33°",
        " Z   =  90.00°",
        " Zn  =  90.00°, OR 270.00°",
        "",
        "DO AGAIN (Y/n)? n",
        "",
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(run.row(static_cast<int>(i) + 1), expected[i]) << "row " << i + 1;
    }
    // The answer n ends the run on the row below the question, without the prompt to hit a key
    // that follows an error or a break.
    EXPECT_EQ(run.screen.row(), 11);
}

TEST(Dialogue, BannerAndTheFirstEntry) {
    // With no keys to read, the run stops at the first prompt, while the banner is still on the
    // screen.
    DialogueRun entries("");
    EXPECT_EQ(entries.row(2), " TALMERON v1.4");
    EXPECT_EQ(entries.row(6),
              " Meridian Angle and Altitude of a Body on the Prime Vertical Circle");
    EXPECT_EQ(entries.row(9), "ENTER LATITUDE (DEG)  [ 30 ] ?");
}

TEST(Dialogue, DefaultsCarryIntoTheNextPass) {
    // Six entries fill the first pass, the empty seventh answer starts another, and the five after
    // it stop short of the sixth entry, before results would replace the prompts. The lower-case s
    // comes back as S.
    DialogueRun run("-30\r-15\rs\r10\r\rS\r\r\r\r\r\r\r");
    EXPECT_EQ(run.row(3), "ENTER LATITUDE (DEG)  [-30 ] ?");
    EXPECT_EQ(run.row(4), "ENTER LATITUDE (MIN)  [-15 ] ?");
    EXPECT_EQ(run.row(5), "ENTER LATITUDE SIGN (N/S)  [ S ] ?");
    EXPECT_EQ(run.row(7), "ENTER DECLINATION (DEG)  [ 10 ] ?");
    EXPECT_EQ(run.row(8), "ENTER DECLINATION (MIN)  [ 0 ] ?");
}

TEST(Dialogue, EchoLineAndTheCases) {
    struct Case {
        const char* keys;
        std::vector<std::string> rows; // from row 1
    };
    // With the same name the smaller angle goes over the larger: sin 20 / sin 23 = 0.875 gives Alt
    // 61.08, and tan 20 / tan 23 = 0.857 gives t 30.97. For 60 and 40 of contrary name the product
    // of the tangents is 1.45, beyond any cosine, and t reads 0.00. In the last case -30 degrees
    // and 15 minutes add up to -29.75, shown without its sign as 29°45.0'; the word south is
    // echoed as typed and does not match S.
    const Case cases[] = {
        {"20\r\r\r23\r\r\rn\r",
         {" LAT =  20°00.0' N,  DEC =  23°00.0' N,  SAME NAME", "", " Alt =  61.08°",
          " t   =  30.97°", "", " LHA =  30.97°, OR 329.03°",
          " Z   =  78.40° NEAREST APPROACH TO TALMERON, LAT < DEC", " Zn  =  78.40°, OR 281.60°"}},
        {"30\r\r\r30\r\r\rn\r",
         {" LAT =  30°00.0' N,  DEC =  30°00.0' N,  SAME NAME", "", " Alt =  90.00°",
          " t   =   0.00°", "", " LHA =   0.00°, OR 360.00°", " Z   =  90.00°",
          " Zn  =  90.00°, OR 270.00°"}},
        {"30\r\r\r23\r\rS\rn\r",
         {" LAT =  30°00.0' N,  DEC =  23°00.0' S,  CONTRARY NAME", "",
          " Alt =   0.00°, LAT & DEC ARE CONTRARY", " t   =  75.81°", "",
          " LHA =  75.81°, OR 284.19°", " Z   = 116.82° NEAREST APPROACH TO TALMERON, CONTRARY",
          " Zn  = 116.82°, OR 243.18°"}},
        {"60\r\r\r40\r\rs\rn\r",
         {" LAT =  60°00.0' N,  DEC =  40°00.0' S,  CONTRARY NAME", "",
          " Alt =   0.00°, LAT & DEC ARE CONTRARY", " t   =   0.00°", "",
          " LHA =   0.00°, OR 360.00°", " Z   = 170.00° NEAREST APPROACH TO TALMERON, CONTRARY",
          " Zn  = 170.00°, OR 190.00°"}},
        {"0\r0\rn\r23\r\rn\rn\r",
         {" LAT =   0°00.0' N,  DEC =  23°00.0' N,  SAME NAME", "", " Alt =   0.00°",
          " t   =  90.00°", "", " LHA =  90.00°, OR 270.00°",
          " Z   =  67.00° NEAREST APPROACH TO TALMERON, LAT < DEC", " Zn  =  67.00°, OR 293.00°"}},
        {"-30\r15\rsouth\r23\r\rS\rn\r",
         {" LAT =  29°45.0' south,  DEC =  23°00.0' S,  CONTRARY NAME"}},
    };
    for (const auto& c : cases) {
        DialogueRun run(c.keys);
        EXPECT_EQ(run.status, 0);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(run.row(static_cast<int>(i) + 1), c.rows[i]) << c.keys << " row " << i + 1;
        }
    }
}

TEST(Dialogue, OverflowInAnEntryIsReportedInLine1000) {
    DialogueRun run("1e400\r x");
    const int r = 9; // the latitude-degrees entry
    EXPECT_EQ(run.row(r), "ENTER LATITUDE (DEG)  [ 30 ] ? 1e400");
    EXPECT_EQ(run.row(r + 1), "");
    EXPECT_EQ(run.row(r + 2).substr(0, 52), "Overflow in line 1000 of module TALMERON at address ");
    // The address itself is left open: only its width is fixed, 61 - 52 = 9 characters.
    EXPECT_EQ(run.row(r + 2).size(), 61u);
    EXPECT_EQ(run.row(r + 3), "");
    EXPECT_EQ(run.row(r + 4), "Hit any key to return to system");
    EXPECT_EQ(run.screen.row(), r + 5);
    EXPECT_EQ(run.status, 0);
}

TEST(Dialogue, IllegalFunctionCallAfterTheEchoLineInLine200) {
    // The entry itself is accepted and the echo line is written before the error stops the pass.
    // The degrees read 20D+10, that is 20 x 10^10 = 2e11.
    DialogueRun run("2e11\r\r\r\r\r\r x");
    // Whole degrees too wide for their field turn to the exponent form.
    EXPECT_EQ(run.row(1).substr(0, 25), " LAT = % 20D+10°00.0' N,");
    EXPECT_EQ(run.row(2), "");
    EXPECT_EQ(run.row(3), "");
    EXPECT_EQ(run.row(4).substr(0, 46), "Illegal function call in line 200 of module TA");
    EXPECT_EQ(run.row(6), "Hit any key to return to system");
}

TEST(Dialogue, TheAnswerNoGoesOnWithoutTheBanner) {
    // The word no does not count as n, so another pass begins, its first prompt on row 3 instead
    // of row 9.
    DialogueRun run("\r\r\r\r\r\rno\r");
    EXPECT_EQ(run.row(1), "");
    EXPECT_EQ(run.row(2), "");
    EXPECT_EQ(run.row(3), "ENTER LATITUDE (DEG)  [ 30 ] ?");
}

TEST(Dialogue, No87TextComesFirst) {
    // Redirected output keeps the text from its first character on, so the order can be checked.
    // The leading blanks of the message are dropped; an empty message adds no line of its own.
    ScriptedConsole run{redirected_output};
    EXPECT_EQ(run_dialogue_on(run, "\r\r\r\r\r\rn\r", nullptr, "  software"), 0);
    EXPECT_EQ(run.device.output.substr(0, 12), "software\r\n\r\n");

    ScriptedConsole quiet{redirected_output};
    EXPECT_EQ(run_dialogue_on(quiet, "\r\r\r\r\r\rn\r", nullptr, ""), 0);
    EXPECT_EQ(quiet.device.output.substr(0, 4), "\r\n T");
}

TEST(Dialogue, CtrlCWritesBreakAfterTheEntry) {
    // 12, Ctrl+K to the start of the entry, Ctrl+C.
    DialogueRun again("12\x0b\x03x");
    // The break text lands after the typed 12, although Ctrl+K had moved the cursor back to the 1.
    // The x then answers the closing prompt.
    EXPECT_EQ(again.row(9), "ENTER LATITUDE (DEG)  [ 30 ] ? 12*Break*");
    EXPECT_EQ(again.row(10), "Hit any key to return to system");
    EXPECT_EQ(again.screen.row(), 11);
    EXPECT_EQ(again.status, 0);
}

} // namespace
} // namespace talmeron

// Whole passes of the dialogue as a user sees them on an 80x25 terminal.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

// Drives the program through a pseudo-terminal and checks the text, cursor and bells that its
// screen ends up with. The tests start a fresh session, type entries, and wait for a prompt, row
// or count before reading the screen, because output arrives while the test is running. Rows and
// columns count from 1, and trailing blanks are dropped before rows are compared. The row helper
// uses non-fatal checks, so one run reports every row that differs along with the whole screen.
void expect_rows(PtySession& session, int first, const std::vector<std::string>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(session.row_trimmed(first + static_cast<int>(i)), rows[i])
            << "row " << first + i << "\n"
            << session.screen();
    }
}

TEST(DialogueOnTerminal, TypicalFirstPassRowByRow) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    expect_rows(*session, 1,
                {"", " TALMERON v1.4", " Released 14 March 1987",
                 " Free for every navigator; no warranty of any kind", "",
                 " Meridian Angle and Altitude of a Body on the Prime Vertical Circle", "", "",
                 "ENTER LATITUDE (DEG)  [ 30 ] ?", ""});
    EXPECT_EQ(session->cursor_row(), 9);
    // The prompt with its trailing space fills 31 columns, so typing starts in column 32. The
    // trimmed row above can't show that space; this check does.
    EXPECT_EQ(session->cursor_column(), 32);
    EXPECT_EQ(session->cursor_shape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    // Six empty answers accept the offered defaults, which the echo row then shows as 30°00.0' N
    // and 23°00.0' N.
    enter_pass(*session, {"", "", "", "", "", ""});
    ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN (Y/n)"));
    // Worked values: sin 23° / sin 30° = 0.7815 gives Alt 51.39°, and tan 23° / tan 30° = 0.7352
    // gives t 42.67°. The second LHA is 360 - 42.67 = 317.33.
    expect_rows(*session, 1,
                {" LAT =  30°00.0' N,  DEC =  23°00.0' N,  SAME NAME", "", " Alt =  51.39°",
                 " t   =  42.67°", "", " LHA =  42.67°, OR 317.33°", " Z   =  90.00°",
                 " Zn  =  90.00°, OR 270.00°", "", "DO AGAIN (Y/n)?", ""});
    session->type("n\r");
    expect_clean_exit(*session);
    EXPECT_EQ(session->row_trimmed(10), "DO AGAIN (Y/n)? n");
    EXPECT_EQ(session->cursor_row(), 11);
}

// The entries are in the order of the prompts: latitude degrees, minutes and sign, then the same
// three for declination. An empty string accepts the default on offer. The expected rows start at
// screen row 1.
struct PassCase {
    const char* name;
    std::array<std::string, 6> entries;
    std::vector<std::string> rows;
};

TEST(DialogueOnTerminal, EachCaseWithEveryResultRow) {
    // The cases cover the different forms of the result. With latitude 20 below declination 23,
    // cos 23° / cos 20° = 0.9796 gives Z 78.40° instead of 90. In the never rising case tan 60° x
    // tan 40° is about 1.45, which no cosine can reach, and t is expected as 0.00.
    const PassCase cases[] = {
        {"same name",
         {"40", "30", "s", "15", "30", "S"},
         {" LAT =  40°30.0' S,  DEC =  15°30.0' S,  SAME NAME", "", " Alt =  24.30°",
          " t   =  71.05°", "", " LHA =  71.05°, OR 288.95°", " Z   =  90.00°",
          " Zn  =  90.00°, OR 270.00°"}},
        {"latitude below declination",
         {"20", "", "", "23", "", ""},
         {" LAT =  20°00.0' N,  DEC =  23°00.0' N,  SAME NAME", "", " Alt =  61.08°",
          " t   =  30.97°", "", " LHA =  30.97°, OR 329.03°",
          " Z   =  78.40° NEAREST APPROACH TO TALMERON, LAT < DEC", " Zn  =  78.40°, OR 281.60°"}},
        {"equal",
         {"30", "", "", "30", "", ""},
         {" LAT =  30°00.0' N,  DEC =  30°00.0' N,  SAME NAME", "", " Alt =  90.00°",
          " t   =   0.00°", "", " LHA =   0.00°, OR 360.00°", " Z   =  90.00°",
          " Zn  =  90.00°, OR 270.00°"}},
        {"contrary",
         {"35", "", "S", "10", "", "N"},
         {" LAT =  35°00.0' S,  DEC =  10°00.0' N,  CONTRARY NAME", "",
          " Alt =   0.00°, LAT & DEC ARE CONTRARY", " t   =  82.91°", "",
          " LHA =  82.91°, OR 277.09°", " Z   = 102.24° NEAREST APPROACH TO TALMERON, CONTRARY",
          " Zn  =  77.76°, OR 282.24°"}},
        {"never rising",
         {"60", "", "", "40", "", "S"},
         {" LAT =  60°00.0' N,  DEC =  40°00.0' S,  CONTRARY NAME", "",
          " Alt =   0.00°, LAT & DEC ARE CONTRARY", " t   =   0.00°", "",
          " LHA =   0.00°, OR 360.00°", " Z   = 170.00° NEAREST APPROACH TO TALMERON, CONTRARY",
          " Zn  = 170.00°, OR 190.00°"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs its own session: answers become the defaults of the next pass, so in a
        // shared one the empty entries would pick up the previous case's values.
        auto session = start_talmeron();
        enter_pass(*session, c.entries);
        ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN (Y/n)"));
        expect_rows(*session, 1, c.rows);
        session->type("N\r");
        expect_clean_exit(*session);
    }
}

TEST(DialogueOnTerminal, DefaultsCarryIntoTheNextPass) {
    auto session = start_talmeron();
    enter_pass(*session, {"52", "12.5", "n", "20", "", "s"});
    // An empty answer here counts as yes and begins another pass.
    answer(*session, "DO AGAIN (Y/n)", "");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    EXPECT_EQ(session->row_trimmed(1), "");
    // The second pass starts on a cleared screen without the banner, so its first prompt is on row
    // 3 rather than row 9.
    EXPECT_EQ(session->row_trimmed(3), "ENTER LATITUDE (DEG)  [ 52 ] ?");
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(4), "ENTER LATITUDE (MIN)  [ 12.5 ] ?");
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE SIGN"));
    // The sign was typed as a small n but is offered back as a capital.
    EXPECT_EQ(session->row_trimmed(5), "ENTER LATITUDE SIGN (N/S)  [ N ] ?");
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER DECLINATION (DEG)"));
    EXPECT_EQ(session->row_trimmed(7), "ENTER DECLINATION (DEG)  [ 20 ] ?");
}

TEST(DialogueOnTerminal, RedoFromStart) {
    auto session = start_talmeron();
    // The comma makes this entry unacceptable as a single number.
    answer(*session, "ENTER LATITUDE (DEG)", "3,0");
    ASSERT_TRUE(session->wait_for_row(11, "Redo from start"));
    ASSERT_TRUE(wait_for_prompt(*session, "?"));
    expect_rows(*session, 9, {"ENTER LATITUDE (DEG)  [ 30 ] ? 3,0", "", "Redo from start", "?"});
    session->type("31\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    // After a redo only a bare question mark is shown, and the new answer still belongs to the
    // latitude degrees: the next prompt asks for minutes.
    EXPECT_EQ(session->row_trimmed(12), "? 31");
}

TEST(DialogueOnTerminal, OverflowInAnEntry) {
    auto session = start_talmeron();
    // 1e400 is beyond the largest double, about 1.8e308.
    answer(*session, "ENTER LATITUDE (DEG)", "1e400");
    ASSERT_TRUE(session->wait_for_row(13, "Hit any key to return to system"));
    const std::string report = session->row_trimmed(11);
    EXPECT_EQ(report.substr(0, 52), "Overflow in line 1000 of module TALMERON at address ");
    // The fixed text takes 52 characters, leaving 9 for the address, of which only the length is
    // checked.
    EXPECT_EQ(report.size(), 61u);
    EXPECT_EQ(session->row_trimmed(12), "");
    ASSERT_FALSE(session->wait_exit(std::chrono::milliseconds(300))); // waits for a key
    session->type("q");
    expect_clean_exit(*session);
    EXPECT_EQ(session->cursor_row(), 14);
}

TEST(DialogueOnTerminal, IllegalFunctionCallAfterTheEchoLine) {
    auto session = start_talmeron();
    enter_pass(*session, {"2e11", "", "", "", "", ""});
    ASSERT_TRUE(session->wait_for_text("Hit any key to return to system"));
    // The break comes partway through the pass: the echo row has already been printed, with the
    // oversized degrees behind a percent sign, when the error is reported on row 4.
    EXPECT_EQ(session->row_trimmed(1).substr(0, 13), " LAT = % 20D+");
    EXPECT_EQ(session->row_trimmed(2), "");
    EXPECT_EQ(session->row_trimmed(4).substr(0, 58),
              "Illegal function call in line 200 of module TALMERON at ad");
    session->type(" ");
    expect_clean_exit(*session);
}

// Counts over the whole screen, banner and prompts included, so callers need a baseline for
// letters that already appear there.
std::size_t count_on_screen(const PtySession& session, char c) {
    const std::string screen = session.screen();
    return static_cast<std::size_t>(std::count(screen.begin(), screen.end(), c));
}

TEST(DialogueOnTerminal, TheTwoHundredFiftySixthCharacterBeeps) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    // Fifteen at a time, each batch on the screen before the next: 17 groups make 255.
    const std::size_t before = count_on_screen(*session, 'a'); // the banner has some
    for (std::size_t typed = 15; typed <= 255; typed += 15) {
        session->type(std::string(15, 'a'));
        ASSERT_TRUE(
            session->wait_until([&] { return count_on_screen(*session, 'a') == before + typed; }));
    }
    // Taken before the extra key, so that exactly one new bell is attributed to it.
    const int bells = session->bells();
    session->type("b");
    ASSERT_TRUE(session->wait_until([&] { return session->bells() == bells + 1; }));
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    // The prompt and 255 letters need 286 columns, or four rows of 80, so the whole entry is still
    // on screen. No b among it shows that the 256th character was dropped, not just signalled.
    EXPECT_EQ(count_on_screen(*session, 'a'), before + 255);
    EXPECT_EQ(count_on_screen(*session, 'b'), 0u);
}

TEST(DialogueOnTerminal, ScrollsAboveTheBottomRow) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    // Three rows a redo: after eight the prompt would stand on row 33, nine rows too far.
    for (int i = 0; i < 8; ++i) {
        session->type(",\r");
    }
    // Scrolling by nine rows moves the first redo message from row 11 to 2 and the last prompt
    // from row 33 to 24. The keys were sent without waiting in between, so the wait is for this
    // final layout.
    ASSERT_TRUE(session->wait_until([&] {
        return session->row_trimmed(2) == "Redo from start" && session->row_trimmed(3) == "? ," &&
               session->row_trimmed(24) == "?";
    })) << session->screen();
    EXPECT_EQ(session->row_trimmed(1), "");
    EXPECT_EQ(session->row_trimmed(23), "Redo from start");
    // The bottom row stays out of the scrolling and remains blank.
    EXPECT_EQ(session->row_trimmed(25), "");
    EXPECT_EQ(session->cursor_row(), 24);
}

TEST(DialogueOnTerminal, CtrlCInAnEntry) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("12");
    session->press(VTERM_KEY_HOME);
    // The cursor must be back at the start of the entry before the break is sent; otherwise the
    // test would not exercise a break from the middle of the text.
    ASSERT_TRUE(session->wait_until([&] { return session->cursor_column() == 32; }));
    session->type("\x03");
    ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system"));
    // The break mark goes after the end of the entry, not at the cursor, where it would overwrite
    // the 12.
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ? 12*Break*");
    session->type("x");
    expect_clean_exit(*session);
    EXPECT_EQ(session->cursor_row(), 11);
}

} // namespace
} // namespace talmeron::e2e

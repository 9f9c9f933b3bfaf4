// The program as a terminal program: redirected streams, signals, odd sizes and odd input.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(TerminalProgram, TranscriptOfAWholeSession) {
    const std::string path = temporary_path("transcript");
    PtyOptions options;
    options.stdout_path = path;
    auto session = start_talmeron(options);
    const char* entries[] = {"20", "", "", "23", "", ""};
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(wait_for_entry_row(*session, i + 1)) << session->screen();
        session->type(std::string(entries[i]) + "\r");
    }
    // The screen is cleared before the results, so the answer stands on row 1.
    ASSERT_TRUE(session->wait_until([&] { return session->row_trimmed(1).empty(); }));
    ASSERT_TRUE(wait_for_entry_row(*session, 1));
    session->type("n\r");
    expect_clean_exit(*session);
    EXPECT_EQ(session->row_trimmed(1), "n");
    EXPECT_EQ(session->row_trimmed(2), "");
    const std::string expected =
        "\r\n TALMERON v1.4\r\n Released 14 March 1987\r\n"
        " Free for every navigator; no warranty of any kind\r\n\r\n"
        " Meridian Angle and Altitude of a Body on the Prime Vertical Circle\r\n"
        "\r\n\r\n"
        "ENTER LATITUDE (DEG)  [ 30 ] ? 20\r\n"
        "ENTER LATITUDE (MIN)  [ 0 ] ? \r\n"
        "ENTER LATITUDE SIGN (N/S)  [ N ] ? \r\n"
        "\r\n"
        "ENTER DECLINATION (DEG)  [ 23 ] ? 23\r\n"
        "ENTER DECLINATION (MIN)  [ 0 ] ? \r\n"
        "ENTER DECLINATION SIGN (N/S)  [ N ] ? \r\n"
        " LAT =  20\xF8"
        "00.0' N,  DEC =  23\xF8"
        "00.0' N,  SAME NAME\r\n"
        "\r\n"
        " Alt =  61.08\xF8\r\n"
        " t   =  30.97\xF8\r\n"
        "\r\n"
        " LHA =  30.97\xF8, OR 329.03\xF8\r\n"
        " Z   =  78.40\xF8 NEAREST APPROACH TO TALMERON, LAT < DEC\r\n"
        " Zn  =  78.40\xF8, OR 281.60\xF8\r\n"
        "\r\n"
        "DO AGAIN (Y/n)? n\r\n";
    EXPECT_EQ(read_file(path), expected);
    std::remove(path.c_str());
}

TEST(TerminalProgram, RedirectedInputEndsInTheFirstDrain) {
    const std::string input = temporary_path("input");
    const std::string output = temporary_path("output");
    write_file(input, "20\r\n\r\n");
    PtyOptions options;
    options.stdin_path = input;
    auto session = start_talmeron(options);
    expect_clean_exit(*session);
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)");
    expect_terminal_given_back(*session);

    options.stdout_path = output;
    auto both = start_talmeron(options);
    expect_clean_exit(*both);
    const std::string transcript = read_file(output);
    EXPECT_EQ(transcript.substr(transcript.size() - 25), "\r\n\r\nENTER LATITUDE (DEG) ");
    std::remove(input.c_str());
    std::remove(output.c_str());
}

TEST(TerminalProgram, OutputClosedEarlyIsHarmless) {
    PtyOptions options;
    options.arguments = {"-c", std::string("(") + TALMERON_BINARY +
                                   "; echo \"status=$?\" >&2) | head -c 20 >/dev/null"};
    PtySession session("/bin/sh", options);
    for (int row = 1; row <= 6; ++row) {
        ASSERT_TRUE(wait_for_entry_row(session, row)) << session.screen();
        session.type("\r");
    }
    ASSERT_TRUE(session.wait_until([&] { return session.cursor_row() == 1; }));
    ASSERT_TRUE(wait_for_entry_row(session, 1));
    session.type("n\r");
    ASSERT_TRUE(session.wait_for_text("status=0")) << session.screen();
    expect_clean_exit(session);
}

TEST(TerminalProgram, AFullDiskIsHarmless) {
    PtyOptions options;
    options.stdout_path = "/dev/full";
    auto session = start_talmeron(options);
    for (int row = 1; row <= 6; ++row) {
        ASSERT_TRUE(wait_for_entry_row(*session, row)) << session->screen();
        session->type("\r");
    }
    ASSERT_TRUE(session->wait_until([&] { return session->row_trimmed(1).empty(); }));
    ASSERT_TRUE(wait_for_entry_row(*session, 1));
    session->type("n\r");
    expect_clean_exit(*session);
}

TEST(TerminalProgram, ARepaintAfterTheTerminalIsResized) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->resize(100, 30);
    session->settle();
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ?");
    session->resize(60, 20);
    ASSERT_TRUE(session->wait_for_row(2, " TALMERON v1.4"));
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ?");
    session->type("30\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
}

TEST(TerminalProgram, SmallAndLargeTerminals) {
    for (const auto& [columns, rows] : {std::pair{20, 5}, std::pair{300, 100}}) {
        SCOPED_TRACE(columns);
        PtyOptions options;
        options.columns = columns;
        options.rows = rows;
        auto session = start_talmeron(options);
        enter_pass(*session, {"", "", "", "", "", ""});
        ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN (Y/n)")) << session->screen();
        session->type("n\r");
        expect_clean_exit(*session);
        expect_terminal_given_back(*session);
    }
}

TEST(TerminalProgram, ALongPasteKeepsWhatFitsAndLosesNothingAfterIt) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    const auto count_a = [&] {
        const std::string screen = session->screen();
        return static_cast<std::size_t>(std::count(screen.begin(), screen.end(), 'a'));
    };
    const std::size_t banner = count_a(); // the banner has a few
    session->type(std::string(10000, 'a') + "\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_GT(session->bells(), 0);
    const std::size_t kept = count_a() - banner;
    EXPECT_GE(kept, 240u); // groups of 16 typed ahead; the group that passes 255 is refused
    EXPECT_LE(kept, 255u);
    session->type("\r");
    answer(*session, "ENTER LATITUDE SIGN", "");
    answer(*session, "ENTER DECLINATION (DEG)", "");
    answer(*session, "ENTER DECLINATION (MIN)", "");
    answer(*session, "ENTER DECLINATION SIGN", "");
    ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN"));
    EXPECT_EQ(session->row_trimmed(1), " LAT =   0°00.0' N,  DEC =  23°00.0' N,  SAME NAME");
}

TEST(TerminalProgram, BytesThatAreNotKeysNeverReachAnEntry) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    const int bells = session->bells();
    // Not UTF-8; unknown sequences; a terminal's replies; then 5 and Enter.
    session->type("\xff\xfe\xc3");
    session->type("\x1b[99;99~\x1b[?1;2c\x1bOZ\x1b]11;rgb:0000/0000/0000\x07\x1bP1$r0m\x1b\\");
    session->type("5\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ? 5");
    // A refusal's beep may follow the keys typed after it by a moment.
    session->wait_until([&] { return session->bells() >= bells + 3; });
    session->settle();
    EXPECT_EQ(session->bells(), bells + 3);
    // A typed character beyond ASCII becomes its code page 437 code.
    session->type("\xc3\xa9\xc2\xbd\r"); // é ½
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE SIGN"));
    EXPECT_EQ(session->row_trimmed(10), "ENTER LATITUDE (MIN)  [ 0 ] ? é½");
}

// The program started from a shell line, so that the line can change the process it becomes.
std::unique_ptr<PtySession> start_from_shell(const std::string& before, const std::string& after,
                                             PtyOptions options = {}) {
    options.arguments = {"-c", before + " exec " + TALMERON_BINARY + " " + after};
    return std::make_unique<PtySession>("/bin/sh", std::move(options));
}

TEST(TerminalProgram, AClosedStandardOutputIsLikeDevNull) {
    auto session = start_from_shell("", ">&-");
    for (int row = 1; row <= 6; ++row) {
        ASSERT_TRUE(wait_for_entry_row(*session, row)) << session->screen();
        session->type(row == 1 ? "20\r" : "\r");
    }
    ASSERT_TRUE(session->wait_until([&] { return session->row_trimmed(1).empty(); }));
    ASSERT_TRUE(wait_for_entry_row(*session, 1));
    session->type("n\r");
    expect_clean_exit(*session);
    // The screen shows the typed entries only: no transcript reached the terminal.
    EXPECT_EQ(session->output().find("ENTER"), std::string::npos) << session->screen();
    EXPECT_EQ(session->row_trimmed(1), "n");
}

TEST(TerminalProgram, AClosedStandardInputIsLikeAnEmptyOne) {
    for (const char* redirection : {"<&-", "<&- >&-"}) {
        SCOPED_TRACE(redirection);
        auto session = start_from_shell("", redirection);
        expect_clean_exit(*session);
    }
    auto session = start_from_shell("", "<&-");
    expect_clean_exit(*session);
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)"); // ended in the first drain
}

TEST(TerminalProgram, TheNo87TextComesFirstOnATerminal) {
    PtyOptions options;
    options.environment = {"NO87=  software"};
    auto session = start_talmeron(options);
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    // Before the screen is taken, as a line of the terminal's own: CR LF, the line feed made CR
    // LF by the terminal's output processing.
    EXPECT_EQ(session->output().substr(0, 11), "software\r\r\n");
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ?"); // the screen as usual
}

// A start-up that cannot have what the terminal needs is the start-up failure "Out of memory":
// reported on the screen, status 0, the terminal given back, nothing left hanging.
TEST(TerminalProgram, TooFewDescriptorsAtStart) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "the sanitizers need descriptors of their own (they probe memory through a pipe)";
#endif
    auto session = start_from_shell("ulimit -n 4;", "");
    expect_clean_exit(*session);
    EXPECT_EQ(session->row_trimmed(2), "Out of memory") << session->screen();
}

#if !defined(__SANITIZE_ADDRESS__)
// A thread's stack is as large as the stack limit; under a smaller address space limit there is
// no room for the input thread. (The sanitizer's shadow memory needs more than any such limit.)
TEST(TerminalProgram, NoRoomForTheInputThread) {
    auto session = start_from_shell("ulimit -s 4194304; ulimit -v 2097152;", "");
    expect_clean_exit(*session);
    EXPECT_EQ(session->row_trimmed(2), "Out of memory") << session->screen();
}
#endif

// The terminal says it is 65535 x 65535; the screen model stays a sane size (within a memory
// limit too, where the sanitizer allows one), and the program runs as on any large terminal.
TEST(TerminalProgram, AnAbsurdlyLargeTerminal) {
    std::vector<std::string> limits = {""};
#if !defined(__SANITIZE_ADDRESS__)
    limits.push_back("ulimit -v 1048576;");
#endif
    for (const std::string& limit : limits) {
        SCOPED_TRACE(limit);
        auto session = start_from_shell(limit + " stty rows 65535 cols 65535;", "");
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)")) << session->screen();
        session->type("\x03"); // Ctrl+C: the break
        ASSERT_TRUE(session->wait_for_text("Hit any key to return to system"));
        session->type("x");
        expect_clean_exit(*session);
    }
}

} // namespace
} // namespace talmeron::e2e

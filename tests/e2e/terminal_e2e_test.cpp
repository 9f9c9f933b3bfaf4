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

std::string temporary_path(const std::string& name) {
    return ::testing::TempDir() + "talmeron_" + std::to_string(getpid()) + "_" + name;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

TEST(TerminalProgram, EndingSignalsGiveTheTerminalBack) {
    for (int signal_number : {SIGTERM, SIGHUP}) {
        auto session = start_talmeron();
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        session->send_signal(signal_number);
        const auto exit = session->wait_exit();
        ASSERT_TRUE(exit);
        EXPECT_FALSE(exit->exited);
        EXPECT_EQ(exit->signal, signal_number);
        expect_terminal_given_back(*session);
        // The last screen stays, the cursor below it.
        EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ?");
        EXPECT_EQ(session->cursor_row(), 10);
    }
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
    EXPECT_EQ(session->bells(), bells + 3);
    // A typed character beyond ASCII becomes its code page 437 code.
    session->type("\xc3\xa9\xc2\xbd\r"); // é ½
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE SIGN"));
    EXPECT_EQ(session->row_trimmed(10), "ENTER LATITUDE (MIN)  [ 0 ] ? é½");
}

} // namespace
} // namespace talmeron::e2e

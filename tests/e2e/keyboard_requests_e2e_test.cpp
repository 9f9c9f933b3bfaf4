// Break, pause and printer echo with the keys that a terminal speaking the kitty keyboard protocol
// reports, as it sends them.
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

// Plays the terminal's side of the kitty keyboard protocol: the tests write the byte sequences for
// key presses and releases into the session, then check the screen, the bell count or the file
// that stands for the printer. Most sessions first go through start_with_keyboard_protocol, which
// answers the program's query and waits for the flags to be pushed. Where a key changes the screen
// or rings the bell, a test can wait for that; a pause shows nothing, so there it waits with
// settle before sending more. In the sequences the modifier field is one plus the held modifiers,
// so 5 is Ctrl (1 + 4), and an added :3 marks a release.
constexpr const char* ctrl_break = "\x1b[57362;5u"; // Ctrl+Pause
constexpr const char* pause_key = "\x1b[57362u";
constexpr const char* ctrl_print_screen = "\x1b[57361;5u";
// Ends with the blank before the entry, so it can be joined directly with the expected text. A
// trimmed row with an empty entry lacks that blank and does not equal it.
const std::string first_row = "ENTER LATITUDE (DEG)  [ 30 ] ? ";

std::string printer_file(const std::string& name) {
    const std::string path = temporary_path(name);
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // program starts. The test that asked for the path removes the file.
    std::ofstream(path, std::ios::trunc); // the printer is there, empty
    return path;
}

// A terminal that speaks the protocol answers the start-up query before the device attributes.
std::unique_ptr<PtySession> start_with_keyboard_protocol(PtyOptions options = {}) {
    auto session = start_talmeron(std::move(options));
    session->type("\x1b[?0u");
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns the session.
    EXPECT_TRUE(session->wait_until(
        [&] { return session->output().find("\x1b[>27u") != std::string::npos; }));
    return session;
}

TEST(KeyboardRequests, TypingWorksWithTheFlagsPushed) {
    auto session = start_with_keyboard_protocol();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    // 4, Shift+A (the text says "A"), Backspace, 5, each pressed and released; then Enter.
    session->type("\x1b[52u\x1b[52;1:3u\x1b[57441u\x1b[97;2;65u\x1b[97;2:3u\x1b[57441;2:3u");
    // Only presses may type: if the releases counted too, the row would show more than 4A. The
    // Shift key's own press and release add nothing either.
    ASSERT_TRUE(session->wait_for_row(9, first_row + "4A"));
    session->type("\x1b[127u\x1b[127;1:3u\x1b[53u\x1b[53;1:3u\x1b[13u\x1b[13;1:3u");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(9), first_row + "45");
    session->send_signal(SIGTERM);
    session->wait_exit();
    EXPECT_GT(session->output().rfind("\x1b[<u"), session->output().rfind("\x1b[>27u"));
}

TEST(KeyboardRequests, CtrlBreakInAnEntry) {
    auto session = start_with_keyboard_protocol();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("12");
    session->press(VTERM_KEY_LEFT);
    // The cursor has to be on the 2, column 33, before the break is sent, because the test is
    // about where the break's text lands.
    ASSERT_TRUE(session->wait_until([&] {
        return session->row_trimmed(9) == first_row + "12" && session->cursor_column() == 33;
    }));
    session->type(ctrl_break);
    ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system"));
    // The text is written from the cursor on, so it covers the 2 that stood there.
    EXPECT_EQ(session->row_trimmed(9), first_row + "1*Break*"); // at the entry's cursor
    session->type("x");
    expect_clean_exit(*session);
}

TEST(KeyboardRequests, ThePauseKeyThenALetterThatEndsThePause) {
    auto session = start_with_keyboard_protocol();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("1");
    ASSERT_TRUE(session->wait_for_row(9, first_row + "1"));
    // Each key after the program has taken the one before, as a person types.
    session->type(pause_key);
    // The pause leaves no mark on the screen to wait for, so the test waits for quiet instead.
    session->settle();
    session->type("2"); // ends the pause, not taken
    session->settle();
    EXPECT_EQ(session->row_trimmed(9), first_row + "1");
    session->type("3");
    // The result is 13 and not 123: the 2 was used up by ending the pause.
    ASSERT_TRUE(session->wait_for_row(9, first_row + "13"));
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(9), first_row + "13");
}

TEST(KeyboardRequests, CtrlBreakDuringAPauseEndsItASecondBreaks) {
    auto session = start_with_keyboard_protocol();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type(pause_key);
    session->settle();
    session->type(ctrl_break);
    session->settle();
    EXPECT_EQ(session->screen().find("*Break*"), std::string::npos);
    session->type("7");
    // The 7 proves that the first Ctrl+Break ended the pause. Had the pause still been on, the 7
    // would have ended it and not been shown.
    ASSERT_TRUE(session->wait_for_row(9, first_row + "7")); // running again
    session->type(ctrl_break);
    ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system"));
    session->type("x");
    expect_clean_exit(*session);
}

// The releases of a chord, in the order a person lets go of its keys: the key first (with the
// modifiers still held) or the modifiers first (then the key is reported without them).
struct Releases {
    const char* name;
    // Sent in one piece after the presses, so a test can run the same steps for each order.
    std::string bytes;
};

// A key of the protocol's flags pressed and let go: `number` with nothing held.
std::string tap(int number) {
    // For example, tap(55) gives the press ESC [55u and the release ESC [55;1:3u, where 1 means
    // that no modifier is held.
    const std::string code = std::to_string(number);
    return "\x1b[" + code + "u\x1b[" + code + ";1:3u";
}

// Each part of a chord after the one before has been taken, as a person's hands go.
void type_slowly(PtySession& session, std::initializer_list<std::string_view> parts) {
    // The views may point into temporaries such as the result of tap(49). These live until the
    // statement with the call ends, so the parts must not be kept beyond it.
    for (std::string_view part : parts) {
        session.type(part);
        session.settle();
    }
}

TEST(KeyboardRequests, CtrlPrtScLetGoInEitherOrderSwitchesEchoOnce) {
    const std::string ctrl_down = "\x1b[57442u", print_down = "\x1b[57361;5u";
    const Releases orders[] = {
        {"PrtSc first", "\x1b[57361;5:3u\x1b[57442;5:3u"},
        {"Ctrl first", "\x1b[57442;5:3u\x1b[57361;1:3u"},
    };
    // With Ctrl let go first, the release of PrtSc is reported with modifier 1 although its press
    // had 5. It must not count as a key press in either form.
    for (const Releases& order : orders) {
        SCOPED_TRACE(order.name);
        const std::string printer = printer_file("_echo_once");
        PtyOptions options;
        options.environment = {"TALMERON_PRINTER=" + printer};
        auto session = start_with_keyboard_protocol(options);
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        const int bells = session->bells();
        type_slowly(*session, {ctrl_down, print_down, order.bytes}); // echo on
        EXPECT_EQ(session->bells(), bells + 1); // the press reached the entry, the release did not
        session->type(tap(50) + tap(48) + tap(13)); // 20, Enter: printed
        // Echo has to stay on until this prompt is out, since the prompt belongs to the expected
        // printout.
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
        type_slowly(*session, {ctrl_down, print_down, order.bytes}); // echo off
        session->type(tap(13));                                      // not printed
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE SIGN (N/S)"));
        session->send_signal(SIGTERM);
        session->wait_exit();
        // Printing starts with the accepted 20 and stops before the second Enter, so neither that
        // line end nor the sign prompt is in the file. If a release switched echo as well, the
        // first chord would have turned it straight off again.
        EXPECT_EQ(read_file(printer), "20\r\nENTER LATITUDE (MIN)  [ 0 ] ? ");
        std::remove(printer.c_str());
    }
}

TEST(KeyboardRequests, CtrlBreakLetGoDuringAPauseOnlyEndsThePause) {
    const std::string ctrl_down = "\x1b[57442u", break_down = "\x1b[57362;5u";
    const Releases orders[] = {
        {"Break first", "\x1b[57362;5:3u\x1b[57442;5:3u"},
        {"Ctrl first", "\x1b[57442;5:3u\x1b[57362;1:3u"},
    };
    for (const Releases& order : orders) {
        SCOPED_TRACE(order.name);
        auto session = start_with_keyboard_protocol();
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        // The release of the Pause key must leave the pause on. Otherwise the Ctrl+Break that
        // follows would find the program running and break it, which the check for *Break* would
        // show.
        type_slowly(*session, {"\x1b[57362u", "\x1b[57362;1:3u"});   // Pause
        type_slowly(*session, {ctrl_down, break_down, order.bytes}); // ends the pause
        EXPECT_EQ(session->screen().find("*Break*"), std::string::npos);
        session->type(tap(55)); // 7: running, not paused again
        ASSERT_TRUE(session->wait_for_row(9, first_row + "7"));
        // No releases yet: the break has to come from the press alone.
        type_slowly(*session, {ctrl_down, break_down});
        ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system"));
        EXPECT_EQ(session->row_trimmed(9), first_row + "7*Break*");
        // The chord's releases arrive during the final wait, ahead of the key that is meant to end
        // it.
        session->type(order.bytes + "x");
        expect_clean_exit(*session);
    }
}

TEST(KeyboardRequests, CtrlAltBreakLetGoInEitherOrderHasNoEffect) {
    // The Alt press is reported with 5 because Ctrl is already down; with both held the modifier
    // is 7, which is 1 + 4 + 2.
    const std::string held = "\x1b[57442u\x1b[57443;5u", break_down = "\x1b[57362;7u";
    const Releases orders[] = {
        {"Break first", "\x1b[57362;7:3u\x1b[57442;7:3u\x1b[57443;3:3u"},
        {"Ctrl and Alt first", "\x1b[57442;7:3u\x1b[57443;3:3u\x1b[57362;1:3u"},
    };
    for (const Releases& order : orders) {
        SCOPED_TRACE(order.name);
        auto session = start_with_keyboard_protocol();
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        // The digits around the chord show that it did nothing. Had it paused the program, the 4
        // would have ended the pause and the row would read 125; a break would have ended the
        // entry.
        type_slowly(*session, {tap(49), tap(50), held, break_down, order.bytes, tap(52), tap(53)});
        ASSERT_TRUE(session->wait_for_row(9, first_row + "1245"));
        session->type(tap(13));
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
        EXPECT_EQ(session->row_trimmed(9), first_row + "1245");
    }
}

TEST(KeyboardRequests, TheFinalWaitIgnoresBreakAndPauseAndDiscardsKeysTypedAhead) {
    auto session = start_with_keyboard_protocol();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    // Keys typed ahead with the failing entry are discarded before the wait.
    session->type("1e400\rabc");
    ASSERT_TRUE(session->wait_for_row(13, "Hit any key to return to system"));
    session->type(ctrl_break);
    session->type(pause_key);
    // No exit within 400 ms means that neither key was taken as the key to go on.
    EXPECT_FALSE(session->wait_exit(std::chrono::milliseconds(400)));
    session->type("x");
    expect_clean_exit(*session);
}

TEST(KeyboardRequests, InterruptFromOutsideIsABreak) {
    // Started without the protocol's answer: a signal does not come through the keyboard, so no
    // flags are needed.
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("5");
    ASSERT_TRUE(session->wait_for_row(9, first_row + "5"));
    session->send_signal(SIGINT);
    ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system"));
    EXPECT_EQ(session->row_trimmed(9), first_row + "5*Break*");
    session->type("x");
    expect_clean_exit(*session);
}

TEST(KeyboardRequests, InterruptFromOutsideDuringAPauseEndsThePause) {
    auto session = start_with_keyboard_protocol();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type(pause_key);
    session->settle();
    session->send_signal(SIGINT); // as Ctrl+Break would, it ends the pause
    session->settle();
    EXPECT_EQ(session->screen().find("*Break*"), std::string::npos);
    session->type("6");
    // Seeing the 6 confirms that the program runs again, so the next interrupt is a break and not
    // the end of a pause.
    ASSERT_TRUE(session->wait_for_row(9, first_row + "6"));
    session->send_signal(SIGINT);
    ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system"));
    session->type("x");
    expect_clean_exit(*session);
}

TEST(PrinterEcho, AWholePassToggledOnAndOff) {
    const std::string printer = printer_file("_printer");
    PtyOptions options;
    options.environment = {"TALMERON_PRINTER=" + printer};
    auto session = start_with_keyboard_protocol(options);
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    const int bells = session->bells();
    session->type(ctrl_print_screen); // on; the key also reaches the entry, which beeps
    ASSERT_TRUE(session->wait_until([&] { return session->bells() == bells + 1; }));
    // Six empty entries accept the defaults in brackets: 30, 0, N, 23, 0 and N.
    enter_pass(*session, {"", "", "", "", "", ""});
    ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN (Y/n)"));
    session->type(ctrl_print_screen); // off
    ASSERT_TRUE(session->wait_until([&] { return session->bells() == bells + 2; }));
    session->type("n\r");
    expect_clean_exit(*session);
    // Echo went on after the first prompt was drawn, so the text starts with the line end of the
    // first entry; it went off before the n, so it stops after the last prompt. The literals are
    // split after \xF8 where a digit follows, because a hexadecimal escape takes in all
    // hexadecimal digits after it: \xF800 would be one escape.
    const std::string expected = "\r\n"
                                 "ENTER LATITUDE (MIN)  [ 0 ] ? \r\n"
                                 "ENTER LATITUDE SIGN (N/S)  [ N ] ? \r\n"
                                 "\r\n"
                                 "ENTER DECLINATION (DEG)  [ 23 ] ? \r\n"
                                 "ENTER DECLINATION (MIN)  [ 0 ] ? \r\n"
                                 "ENTER DECLINATION SIGN (N/S)  [ N ] ? \r\n"
                                 " LAT =  30\xF8"
                                 "00.0' N,  DEC =  23\xF8"
                                 "00.0' N,  SAME NAME\r\n"
                                 "\r\n"
                                 " Alt =  51.39\xF8\r\n"
                                 " t   =  42.67\xF8\r\n"
                                 "\r\n"
                                 " LHA =  42.67\xF8, OR 317.33\xF8\r\n"
                                 " Z   =  90.00\xF8\r\n"
                                 " Zn  =  90.00\xF8, OR 270.00\xF8\r\n"
                                 "\r\n"
                                 "DO AGAIN (Y/n)? ";
    EXPECT_EQ(read_file(printer), expected);
    std::remove(printer.c_str());
}

TEST(PrinterEcho, DeviceFailuresAreReportedWithTheirLabel) {
    // The folder does not exist, so the file cannot be created by opening it, while /dev/full can
    // be opened and fails each write for lack of space. The two cases therefore reach different
    // reports.
    const std::string missing = ::testing::TempDir() + "talmeron_no_such_dir/printer";
    struct Case {
        std::string printer;
        const char* report;
    };
    const Case cases[] = {
        {"/dev/full", "Out of paper in line 1000 of module TALMERON at address "},
        {missing, "Device unavailable in line 1000 of module TALMERON at address "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        PtyOptions options;
        options.environment = {"TALMERON_PRINTER=" + c.printer};
        auto session = start_with_keyboard_protocol(options);
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        session->type(ctrl_print_screen);
        session->settle();
        session->type("20\r"); // the accepted entry is the first thing printed
        ASSERT_TRUE(session->wait_for_text("Hit any key to return to system"));
        // Only the part up to the address is compared; what follows it on the row is left open.
        EXPECT_EQ(session->row_trimmed(11).substr(0, std::string(c.report).size()), c.report);
        session->type("x");
        expect_clean_exit(*session);
    }
}

} // namespace
} // namespace talmeron::e2e

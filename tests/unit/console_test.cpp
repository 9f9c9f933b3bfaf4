/*
 * Drives the console through a scripted keyboard and checks what reaches the screen model, the
 * redirected output and the printer. Keys are queued on the device first, then a console call
 * consumes them, and the screen or the device's records are read back. The tests cover line entry
 * and its editing, the rule that moves a text to the next row when it does not fit, scrolling, and
 * redirection. A queued entry needs its Enter: when the keys run out during a wait, the fake
 * device throws instead of hanging.
 */
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/entry_result.hpp"
#include "core/program_end.hpp"
#include "core/runtime_failure.hpp"
#include "scripted_console.hpp"

namespace talmeron {
namespace {

using testing::redirected_input;
using testing::redirected_output;
using testing::row_text;
using testing::ScriptedConsole;

TEST(EntryResult, TurnsTheEntryIntoTheResult) {
    struct Case {
        const char* entry;
        // Empty when the entry is rejected and has to be typed again, which is different from an
        // accepted empty string.
        std::optional<std::string> result;
    };
    // Unquoted text loses its outer blanks and may not hold a comma. A quote as the first nonblank
    // character keeps blanks and commas up to the closing quote, after which only blanks may
    // follow; without a closing quote the text runs to the end. A quote further in, as in a"b, is
    // an ordinary character.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"  n  ", "n"},
        {"N,Y", std::nullopt},
        {"\"N,Y\"", "N,Y"},
        {"\"  N\"", "  N"},
        {"\"N\"x", std::nullopt},
        {"\"N\"   ", "N"},
        {"  \"open", "open"},
        {"a\"b", "a\"b"},
        {"12 ,", std::nullopt},
        {"south", "south"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entry_result(c.entry), c.result) << c.entry;
    }
}

// Inheriting the console setup lets the tests use screen, device and console by name, fresh for
// each test.
struct ReadLineFixture : ::testing::Test, ScriptedConsole {

    // Queues all the keys before reading, so they count as typed ahead. Tests that depend on keys
    // arriving singly set typed_by_hand.
    std::string enter(std::string_view keys) {
        device.type(keys);
        return console.read_line("DO AGAIN (Y/n)");
    }
};

TEST_F(ReadLineFixture, PromptAndResult) {
    EXPECT_EQ(enter("  n  \r"), "n");
    // The leading blanks are trimmed from the result but stay on the screen as typed: one blank
    // belongs to the prompt, two to the entry.
    EXPECT_EQ(row_text(screen, 1), "DO AGAIN (Y/n)?   n");
    EXPECT_EQ(screen.row(), 2);
    device.type("\r");
    EXPECT_EQ(console.read_line(""), "");
    EXPECT_EQ(row_text(screen, 2), "?");
    EXPECT_EQ(screen.at(2, 2), ' ');
}

TEST_F(ReadLineFixture, RedoFromStartAfterACommaOutsideQuotes) {
    // One call consumes both entries: the first is rejected, leaves an empty row and the message,
    // and the prompt is shown again for the second.
    EXPECT_EQ(enter("Y,N\rY\r"), "Y");
    EXPECT_EQ(row_text(screen, 1), "DO AGAIN (Y/n)? Y,N");
    EXPECT_EQ(row_text(screen, 2), "");
    EXPECT_EQ(row_text(screen, 3), "Redo from start");
    EXPECT_EQ(row_text(screen, 4), "DO AGAIN (Y/n)? Y");
}

TEST_F(ReadLineFixture, TheTwoHundredFiftySixthCharacterIsRefusedWithABeep) {
    // With a single key available at each wait, the characters are placed one by one, so exactly
    // the 256th is refused and Enter still works.
    device.typed_by_hand = true;
    device.type(std::string(256, '7') + "\r");
    EXPECT_EQ(console.read_line(""), std::string(255, '7'));
    EXPECT_EQ(device.beeps, 1);
}

TEST_F(ReadLineFixture, TypedAheadCharactersArePlacedInGroupsOfSixteen) {
    // A paste waits whole: fifteen groups fit; the next three of 16 would pass 255 and go whole,
    // with a beep each; the last 12 fit again.
    device.type(std::string(300, '7') + "\r");
    // After 15 groups the entry holds 240 characters. Another 16 would make 256, but the last 12
    // make 252.
    EXPECT_EQ(console.read_line(""), std::string(252, '7'));
    EXPECT_EQ(device.beeps, 3);
}

TEST_F(ReadLineFixture, AWrappedEntryEndsFromTheRowOfTheCursor) {
    device.type(std::string(100, 'w'));
    // The prompt takes 2 columns, so 78 characters fit on row 1 and 22 on row 2. Thirty steps left
    // from the end put the cursor after character 70, back on row 1, and Enter moves on from
    // there.
    for (int i = 0; i < 30; ++i) {
        device.press(extended_key(scan::left));
    }
    device.type("\r");
    console.read_line("");
    EXPECT_EQ(row_text(screen, 1), "? " + std::string(78, 'w'));
    EXPECT_EQ(row_text(screen, 2), std::string(22, 'w'));
    EXPECT_EQ(screen.row(), 2); // output goes on over the end of the entry
    EXPECT_EQ(screen.column(), 1);
}

TEST_F(ReadLineFixture, EditingRedrawsWithBlanksOverTheOldEnd) {
    device.type("ABCD");
    // Code 27 is Escape, which empties the entry. The old letters must be blanked too, or the row
    // would read "? xBCD".
    device.press(character_key(27));
    device.type("x\r");
    EXPECT_EQ(console.read_line(""), "x");
    EXPECT_EQ(row_text(screen, 1), "? x");
}

TEST_F(ReadLineFixture, CtrlCMovesToTheEndAndInterrupts) {
    device.type("12");
    // Home takes the cursor away from the end, so the column checked below shows that Ctrl+C moved
    // it back.
    device.press(extended_key(scan::home));
    device.type("\x03");
    EXPECT_THROW(console.read_line(""), ProgramInterrupted);
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 5); // after "? 12"
}

TEST_F(ReadLineFixture, CtrlTShowsTheFunctionKeyLabels) {
    // Byte 0x14 is Ctrl+T. It switches the labels, so the second one further down removes them
    // again.
    device.type("ab\x14\r");
    console.read_line("");
    EXPECT_EQ(row_text(screen, 25),
              "1       2       3       4       5       6       7       8       9       10");
    console.clear_screen(); // kept across clear_screen and entries
    EXPECT_EQ(row_text(screen, 25).substr(0, 9), "1       2");
    device.type("\x14\r");
    console.read_line("");
    EXPECT_EQ(row_text(screen, 25), "");
}

TEST_F(ReadLineFixture, PollKeyAndDrain) {
    device.type("a");
    device.press(extended_key(scan::up));
    device.press(ctrl_break_key);
    device.press(extended_key(scan::f1));
    EXPECT_EQ(console.poll_key(), "a");
    // An extended key comes back as two characters, a zero byte and the scan code. The length is
    // given because the literal would otherwise end at the zero.
    EXPECT_EQ(console.poll_key(), std::string("\0H", 2));
    EXPECT_EQ(console.poll_key(), std::string("\0;", 2)); // Ctrl+Break skipped
    EXPECT_EQ(console.poll_key(), "");
    device.type("xyz");
    console.drain_keyboard();
    EXPECT_TRUE(device.keys.empty());
}

TEST(RedirectedOutput, TranscriptWithCrLfAndTheEntryAsTyped) {
    ScriptedConsole run{redirected_output};
    // The names bind to the members by position, so they must follow the order of declaration in
    // ScriptedConsole. The reference is needed because it cannot be copied.
    auto& [screen, device, state, console] = run;
    console.clear_screen();
    console.write_line(" TITLE");
    console.write_text("ENTER ");
    device.type("  4,2\r\"4,2\"\r");
    EXPECT_EQ(console.read_line(""), "4,2");
    // The second "? " comes without "ENTER ", since that text was written separately and read_line
    // repeats just its own prompt, here empty.
    EXPECT_EQ(device.output, " TITLE\r\nENTER ?   4,2\r\n\r\nRedo from start\r\n? \"4,2\"\r\n");
    // The screen shows only the typed entries, one per row.
    EXPECT_EQ(row_text(screen, 1), "  4,2");
    EXPECT_EQ(row_text(screen, 2), "\"4,2\"");
}

TEST(RedirectedOutput, FitRuleCountsTheOutputColumn) {
    ScriptedConsole run{redirected_output};
    auto& [screen, device, state, console] = run;
    // Redirected text does not move the screen's cursor, so the column has to be counted from what
    // was sent: 75 + 6 is 81, one more than a row holds.
    console.write_text(std::string(75, 'a'));
    console.write_text("123456"); // does not fit the 5 columns left
    EXPECT_EQ(device.output, std::string(75, 'a') + "\r\n123456");
}

TEST_F(ReadLineFixture, AKeyboardThatHasGoneEndsTheProgram) {
    device.type("12");
    // A closed device returns from its wait without a key instead of throwing OutOfKeys, so the
    // console itself must notice that no Enter will come.
    device.closed = true;
    EXPECT_THROW(console.read_line(""), ProgramEnding); // as at the end of a redirected input
    console.wait_for_any_key();                         // and the final wait does not hang
}

TEST(RedirectedInput, DrainReadsItAllAndEnds) {
    ScriptedConsole run{redirected_input};
    auto& [screen, device, state, console] = run;
    device.input = {'3', '0', '\r'};
    // Draining a redirected input reads it to its end, and with nothing left to read the program
    // ends.
    EXPECT_THROW(console.drain_keyboard(), ProgramEnding);
    EXPECT_TRUE(device.input.empty());
}

TEST(PrinterEcho, RedirectedOutputSendsOnlyTheAcceptedEntries) {
    ScriptedConsole run{redirected_output};
    auto& [screen, device, state, console] = run;
    state.echo_pending = true; // taken at the first step
    console.write_line(" TITLE");
    device.type("12\r");
    console.read_line("PROMPT");
    // Neither the title nor the prompt is printed, though echo was already on when they were
    // written.
    EXPECT_EQ(device.printed, "12\r\n");
}

// A printer failure is reported at the step that wrote, so that its address places that step.
TEST(PrinterEcho, AFailurePlacesTheStepThatWrote) {
    ScriptedConsole run;
    auto& [screen, device, state, console] = run;
    state.echo_pending = true; // taken at the first step
    device.printer_failure = error_device_timeout;
    // Runs a step that must fail and returns the file and line its failure names. If nothing is
    // thrown, the test is marked as failed and an empty place is returned.
    const auto failing_line = [](const std::function<void()>& step) {
        try {
            step();
        } catch (const RuntimeFailure& failure) {
            EXPECT_EQ(failure.error_number, error_device_timeout);
            return std::pair{std::string(failure.site.file), failure.site.line};
        }
        ADD_FAILURE() << "no failure";
        return std::pair{std::string(), 0u};
    };
    // The line number is taken as the next line's, so each of these constants must stay directly
    // above its call, with nothing inserted between.
    const unsigned text_line = __LINE__ + 1;
    const auto text = failing_line([&] { console.write_text("DEC"); });
    const unsigned line_line = __LINE__ + 1;
    const auto line = failing_line([&] { console.write_line(""); });
    device.type("1\r");
    const unsigned entry_line = __LINE__ + 1;
    const auto entry = failing_line([&] { console.read_line(""); });
    EXPECT_EQ(text, std::pair(std::string(__FILE__), text_line));
    EXPECT_EQ(line, std::pair(std::string(__FILE__), line_line));
    EXPECT_EQ(entry, std::pair(std::string(__FILE__), entry_line));
}

struct ConsoleFixture : ::testing::Test, ScriptedConsole {

    // Leaves the cursor at the given column of the current row by filling the columns before it;
    // column 71 means 70 x's. Columns up to 81 stay on the row.
    void at_column(int column) {
        screen.move_cursor(screen.row(), 1);
        console.write_text(std::string(static_cast<std::size_t>(column - 1), 'x'));
    }
};

TEST_F(ConsoleFixture, FitRuleKeepsATextThatFitsOnItsRow) {
    // 70 + 10 fills the row exactly. The wrap is put off until more is written, so the line end
    // that follows moves down one row and not two.
    at_column(71);
    console.write_text("0123456789");
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 81); // waiting to wrap
    console.write_line("");
    EXPECT_EQ(screen.row(), 2); // no empty row between
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(row_text(screen, 1), std::string(70, 'x') + "0123456789");
}

TEST_F(ConsoleFixture, FitRuleStartsALongerTextOnTheNextRow) {
    at_column(71);
    // One character more makes 81, so the whole text moves down instead of being split.
    console.write_text("0123456789A");
    EXPECT_EQ(row_text(screen, 1), std::string(70, 'x'));
    EXPECT_EQ(row_text(screen, 2), "0123456789A");
    EXPECT_EQ(screen.column(), 12);
}

TEST_F(ConsoleFixture, ATextLongerThanARowWrapsByCharacters) {
    console.write_text(std::string(80, 'a') + "bbbbb");
    EXPECT_EQ(row_text(screen, 1), std::string(80, 'a'));
    EXPECT_EQ(row_text(screen, 2), "bbbbb");
    EXPECT_EQ(screen.column(), 6);
    console.write_text(""); // the empty text never ends a line
    EXPECT_EQ(screen.row(), 2);
}

TEST_F(ConsoleFixture, LineEndOnTheLastTextRowScrollsAboveTheBottomRow) {
    for (int row = 1; row <= 24; ++row) {
        console.write_text("row " + std::to_string(row));
        // The last row gets no line end here, so the scroll is caused by the single write_line
        // below.
        if (row < 24) {
            console.write_line("");
        }
    }
    // Stored directly, since written text stays on rows 1 to 24; the scroll must leave this row
    // alone.
    screen.store(25, 1, 'B');
    console.write_line("");
    EXPECT_EQ(screen.row(), 24);
    EXPECT_EQ(screen.column(), 1);
    EXPECT_EQ(row_text(screen, 1), "row 2");
    EXPECT_EQ(row_text(screen, 23), "row 24");
    EXPECT_EQ(row_text(screen, 24), "");
    EXPECT_EQ(row_text(screen, 25), "B");
}

TEST_F(ConsoleFixture, ClearScreenBlanksEveryRow) {
    console.write_line("text");
    console.clear_screen();
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(row_text(screen, row), "") << row;
    }
    EXPECT_EQ(screen.row(), 1);
    EXPECT_EQ(screen.column(), 1);
}

TEST_F(ConsoleFixture, CodeTwoFiftyFiveTakesACellOnlyWhenCopiedInOnePass) {
    // The literal is split because b is a hexadecimal digit and would be read as part of the
    // escape.
    console.write_text("a\xFF"
                       "b");
    EXPECT_EQ(screen.at(1, 2), 0xFF);
    EXPECT_EQ(screen.column(), 4);
    console.write_line("");
    // These 81 characters are written one at a time, and code 255 then takes no cell, so d lands
    // in column 80 of the same row.
    console.write_text(std::string(79, 'c') + "\xFF" + "d"); // longer than a row: one by one
    EXPECT_EQ(row_text(screen, 2), std::string(79, 'c') + "d");
}

TEST_F(ConsoleFixture, DegreeSignIsByte248) {
    console.write_text(degree_sign);
    // The model holds the code page byte itself; the ° sign appears only when a test reads a row
    // through shown.
    EXPECT_EQ(screen.at(1, 1), 248);
}

} // namespace
} // namespace talmeron

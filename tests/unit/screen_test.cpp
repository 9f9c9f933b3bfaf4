/*
 * Checks how console output lands in an 80 by 25 screen model: where a text wraps, when rows
 * scroll and where the cursor ends. Each test gets a fresh fixture, writes through the console,
 * then reads cells and cursor back from the screen that both share.
 */
#include <string>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "fake_device.hpp"

namespace talmeron {
namespace {

using testing::FakeDevice;
using testing::row_text;

struct ConsoleFixture : ::testing::Test {
    // The console is built from the members above it, and members initialise in declaration order,
    // so it must stay last.
    ScreenModel screen{80, 25};
    FakeDevice device;
    RunState state;
    Console console{screen, device, {true, true}, state};

    // Needs a column of at least 1: at 0 the length would wrap to a huge size. Starting from
    // column 1 keeps the filler itself from wrapping.
    void at_column(int column) {
        screen.move_cursor(screen.row(), 1);
        console.write_text(std::string(static_cast<std::size_t>(column - 1), 'x'));
    }
};

TEST_F(ConsoleFixture, FitRuleKeepsATextThatFitsOnItsRow) {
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
    // From column 71 ten cells remain, so eleven characters move whole to row 2 and leave the
    // cursor at 12.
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
        if (row < 24) {
            console.write_line("");
        }
    }
    // Row 25 is marked to show that the scroll moves rows 1 to 24 only.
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
    console.write_text("a\xFF"
                       "b");
    EXPECT_EQ(screen.at(1, 2), 0xFF);
    EXPECT_EQ(screen.column(), 4);
    console.write_line("");
    // 79 + 1 + 1 = 81 bytes, one over the row; 0xFF takes no cell here, so the d lands in column
    // 80.
    console.write_text(std::string(79, 'c') + "\xFF" + "d"); // longer than a row: one by one
    EXPECT_EQ(row_text(screen, 2), std::string(79, 'c') + "d");
}

TEST_F(ConsoleFixture, DegreeSignIsByte248) {
    console.write_text(degree_sign);
    EXPECT_EQ(screen.at(1, 1), 248);
}

} // namespace
} // namespace talmeron

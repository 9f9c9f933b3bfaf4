// Edits a user makes in an entry, as the screen shows them.
#include <string>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

// Drives the program on an 80-column pseudo-terminal and checks what the screen shows after each
// group of keys. Every test starts with a new session at the latitude prompt and keeps its own
// copy of the entry, changed as the keys should change it. shows_entry then polls until screen and
// copy agree, which also holds back the next keys. Columns count from 1 and string indexes from 0,
// so index i on the first row is column 32 + i.
const std::string prompt = "ENTER LATITUDE (DEG)  [ 30 ] ? ";
constexpr int first_row = 9;
constexpr std::size_t first_room = 80 - 31; // the entry's characters on its first row

struct EditingFixture : ::testing::Test {
    std::unique_ptr<PtySession> session = start_talmeron();

    // A fatal failure here makes GoogleTest skip the test body, so the tests can take the prompt
    // as given.
    void SetUp() override { ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)")); }

    // Waits until the screen shows `entry` after the prompt, wrapped as the console wraps it.
    bool shows_entry(const std::string& entry) {
        return session->wait_until([&] {
            // Untrimmed rows are joined so that a wrapped entry compares as one string. Anything
            // but blanks after it fails the match, which catches leftovers of a longer entry.
            std::string rows =
                session->row(first_row) + session->row(first_row + 1) + session->row(first_row + 2);
            const std::string expected = prompt + entry;
            return rows.compare(0, expected.size(), expected) == 0 &&
                   rows.find_first_not_of(' ', expected.size()) == std::string::npos;
        });
    }
    void press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            session->press(key);
        }
    }
};

std::string digits(int groups) {
    std::string text;
    for (int i = 0; i < groups; ++i) {
        text += "0123456789";
    }
    return text;
}

TEST_F(EditingFixture, AWrappedEntryEditedAcrossTheRowBoundary) {
    std::string entry = digits(6); // 49 on the first row, 11 on the next
    session->type(entry);
    ASSERT_TRUE(shows_entry(entry));
    press(VTERM_KEY_LEFT, 15); // back onto the first row
    ASSERT_TRUE(session->wait_until(
        [&] { return session->cursor_row() == first_row && session->cursor_column() == 32 + 45; }));
    // Takes index 45 to 49: four characters from the first row and one from the next, so the rest
    // has to move up across the boundary.
    press(VTERM_KEY_DEL, 5);
    entry.erase(45, 5);
    ASSERT_TRUE(shows_entry(entry)) << session->screen();
    session->type("XYZ"); // overwrites across the boundary: index 45 to 47
    entry.replace(45, 3, "XYZ");
    ASSERT_TRUE(shows_entry(entry)) << session->screen();
    EXPECT_EQ(session->row_trimmed(first_row + 1), entry.substr(first_room));
    press(VTERM_KEY_BACKSPACE);
    // After the three letters the cursor is at index 48, so Backspace takes the Z at 47.
    entry.erase(47, 1);
    ASSERT_TRUE(shows_entry(entry)) << session->screen();
}

TEST_F(EditingFixture, InsertModeOverTheRowEnd) {
    std::string entry = digits(4) + "abcde"; // 45 characters, 4 short of the row's end
    session->type(entry);
    ASSERT_TRUE(shows_entry(entry));
    press(VTERM_KEY_HOME);
    press(VTERM_KEY_INS);
    ASSERT_TRUE(session->wait_until(
        [&] { return session->cursor_shape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
    session->type("INSERTED");
    // 8 + 45 is 53 characters: the last four, bcde, move to the second row.
    entry.insert(0, "INSERTED");
    ASSERT_TRUE(shows_entry(entry)) << session->screen();
    EXPECT_EQ(session->row_trimmed(first_row + 1), entry.substr(first_room));
    EXPECT_EQ(session->cursor_column(), 32 + 8);
    press(VTERM_KEY_LEFT); // ends insert mode
    ASSERT_TRUE(session->wait_until(
        [&] { return session->cursor_shape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
    session->type("_");
    // Left went from index 8 to 7, where the underscore now replaces the D instead of pushing it
    // on.
    entry[7] = '_';
    ASSERT_TRUE(shows_entry(entry)) << session->screen();
}

TEST_F(EditingFixture, EscAfterALongEntry) {
    const std::string entry = digits(10);
    session->type(entry);
    ASSERT_TRUE(shows_entry(entry));
    press(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(shows_entry("")) << session->screen();
    EXPECT_EQ(session->row_trimmed(first_row + 1), "");
    EXPECT_EQ(session->cursor_row(), first_row);
    EXPECT_EQ(session->cursor_column(), 32);
    session->type("12\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(first_row), prompt + "12");
}

TEST_F(EditingFixture, FunctionKeyLabelsAndKeysThatBeep) {
    session->type("7");
    session->type("\x14"); // Ctrl+T
    ASSERT_TRUE(session->wait_for_row(
        25, "1       2       3       4       5       6       7       8       9       10"));
    EXPECT_EQ(session->cursor_row(), first_row);
    EXPECT_EQ(session->cursor_column(), 33);
    const int bells = session->bells();
    press(VTERM_KEY_UP);
    ASSERT_TRUE(session->wait_until([&] { return session->bells() == bells + 1; }));
    press(VTERM_KEY_FUNCTION(1)); // nothing
    press(VTERM_KEY_RIGHT);       // a blank at the end
    session->type("\x14");
    ASSERT_TRUE(session->wait_for_row(25, ""));
    session->type("8");
    ASSERT_TRUE(shows_entry("7 8"));
    // The one beep is from Up: function key 1, Right and the second Ctrl+T add none.
    EXPECT_EQ(session->bells(), bells + 1);
}

} // namespace
} // namespace talmeron::e2e

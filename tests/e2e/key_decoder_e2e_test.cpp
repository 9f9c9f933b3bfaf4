// The key decoder behind the input thread: what the time-out between reads does on a real
// terminal.
#include <string>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

const std::string first_row = "ENTER LATITUDE (DEG)  [ 30 ] ? ";

TEST(KeyDecoderOnATerminal, APasteWhoseEndNeverCameEndsAtAQuietGap) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("\x1b[200~12"); // the connection lost the paste's end
    ASSERT_TRUE(session->wait_for_row(9, first_row + "12"));
    session->settle();
    // Keys are keys again: Left moves the cursor, Esc erases the entry.
    session->press(VTERM_KEY_LEFT);
    ASSERT_TRUE(session->wait_until([&] { return session->cursor_column() == 33; }));
    EXPECT_EQ(session->row_trimmed(9), first_row + "12");
    session->press(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(session->wait_for_row(9, "ENTER LATITUDE (DEG)  [ 30 ] ?"));
    session->type("5\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(9), first_row + "5");
}

} // namespace
} // namespace talmeron::e2e

// The cursor shows only while an entry waits for a key: however a break reaches a waiting entry
// (Ctrl+C that the editor takes, Ctrl+Break that the keyboard reports, the interrupt signal), the
// cursor is hidden at "Hit any key to return to system".
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

const std::string first_row = "ENTER LATITUDE (DEG)  [ 30 ] ? ";

struct BreakWay {
    const char* name;
    bool keyboard_protocol;
    void (*take)(PtySession&);
};

void PrintTo(const BreakWay& way, std::ostream* out) {
    *out << way.name;
}

void ctrl_c(PtySession& session) {
    session.type("\x03");
}
void ctrl_break(PtySession& session) {
    session.type("\x1b[57362;5u"); // Ctrl+Pause
}
void interrupt_signal(PtySession& session) {
    session.send_signal(SIGINT);
}

class CursorAfterBreak : public ::testing::TestWithParam<BreakWay> {};

TEST_P(CursorAfterBreak, IsHiddenAtTheExitPrompt) {
    auto session = start_talmeron();
    if (GetParam().keyboard_protocol) {
        session->type("\x1b[?0u"); // this terminal speaks the kitty keyboard protocol
        ASSERT_TRUE(session->wait_until(
            [&] { return session->output().find("\x1b[>27u") != std::string::npos; }));
    }
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("7");
    ASSERT_TRUE(session->wait_for_row(9, first_row + "7"));
    ASSERT_TRUE(session->cursor_visible());
    GetParam().take(*session);
    ASSERT_TRUE(session->wait_for_row(10, "Hit any key to return to system")) << session->screen();
    session->settle();
    EXPECT_EQ(session->row_trimmed(9), first_row + "7*Break*");
    EXPECT_FALSE(session->cursor_visible());
    session->type("x");
    expect_clean_exit(*session);
}

INSTANTIATE_TEST_SUITE_P(Ways, CursorAfterBreak,
                         ::testing::Values(BreakWay{"CtrlC", false, ctrl_c},
                                           BreakWay{"CtrlBreak", true, ctrl_break},
                                           BreakWay{"InterruptSignal", false, interrupt_signal}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace talmeron::e2e

// The program built for another processor, run through its emulator on a pseudo-terminal for one
// whole pass with the default entries: every screen, every cursor position and the way out as
// the build machine's own program shows them.
//
// TALMERON_EMULATOR names the emulator and its arguments, separated by blanks;
// TALMERON_EMULATED_PROGRAM the program it runs.
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

struct Screen {
    std::string text;
    int cursor_row;
    int cursor_column;
};

Screen screen_of(const PtySession& session) {
    return {session.screen(), session.cursor_row(), session.cursor_column()};
}

// The screens at the first prompt, after the pass, and after the way out.
std::vector<Screen> one_pass(PtySession& session) {
    std::vector<Screen> screens;
    EXPECT_TRUE(wait_for_prompt(session, entry_prompts[0])) << session.screen();
    screens.push_back(screen_of(session));
    enter_pass(session, {"", "", "", "", "", ""});
    EXPECT_TRUE(wait_for_prompt(session, "DO AGAIN (Y/n)")) << session.screen();
    screens.push_back(screen_of(session));
    session.type("n\r");
    expect_clean_exit(session);
    screens.push_back(screen_of(session));
    return screens;
}

std::unique_ptr<PtySession> start_emulated() {
    const char* emulator = std::getenv("TALMERON_EMULATOR");
    const char* program = std::getenv("TALMERON_EMULATED_PROGRAM");
    if (emulator == nullptr || program == nullptr) {
        ADD_FAILURE() << "TALMERON_EMULATOR and TALMERON_EMULATED_PROGRAM name the emulator and "
                         "the program";
        return nullptr;
    }
    std::istringstream words(emulator);
    std::string command;
    words >> command;
    PtyOptions options;
    for (std::string word; words >> word;) {
        options.arguments.push_back(word);
    }
    options.arguments.emplace_back(program);
    return std::make_unique<PtySession>(command, options);
}

TEST(EmulatedProgram, OnePassShowsWhatTheNativeProgramShows) {
    auto native = start_talmeron();
    const std::vector<Screen> expected = one_pass(*native);
    ASSERT_EQ(expected.size(), 3u);
    // The pass itself, so that two blank screens cannot agree.
    ASSERT_NE(expected[1].text.find(" Alt =  51.39°"), std::string::npos) << expected[1].text;

    auto emulated = start_emulated();
    ASSERT_TRUE(emulated);
    const std::vector<Screen> got = one_pass(*emulated);
    ASSERT_EQ(got.size(), expected.size());
    const char* steps[] = {"at the first prompt", "after the pass", "after the way out"};
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        EXPECT_EQ(got[i].text, expected[i].text);
        EXPECT_EQ(got[i].cursor_row, expected[i].cursor_row);
        EXPECT_EQ(got[i].cursor_column, expected[i].cursor_column);
    }
}

} // namespace
} // namespace talmeron::e2e

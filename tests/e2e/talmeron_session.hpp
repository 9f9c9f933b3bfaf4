// The program under test on its pseudo-terminal, with the waits its dialogue needs. Keys typed
// before an entry's prompt shows would be discarded by the drain before the entry, as on the
// PC, so each line is typed only once its prompt waits with the cursor on it.
#pragma once

#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "prompt_waits.hpp"
#include "pty_session.hpp"

namespace talmeron::e2e {

// A file name of this test process's own in the test's temporary directory.
inline std::string temporary_path(const std::string& name) {
    return ::testing::TempDir() + "talmeron_" + std::to_string(getpid()) + "_" + name;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::unique_ptr<PtySession> start_talmeron(PtyOptions options = {}) {
    return std::make_unique<PtySession>(TALMERON_BINARY, std::move(options));
}

// True once the program waits at the entry of `prompt`.
inline bool wait_for_prompt(PtySession& session, std::string_view prompt) {
    return session.wait_until([&] { return prompt_waits(session, prompt); });
}

// With the standard output redirected the screen shows only the typed entries, one per row: the
// program waits for the entry of row `row` once the visible cursor stands at its start (and the
// program has shown it: a terminal's cursor starts visible at row 1).
inline bool wait_for_entry_row(PtySession& session, int row) {
    return session.wait_until([&] {
        return session.output().find("\x1b[?25h") != std::string::npos &&
               session.cursor_visible() && session.cursor_row() == row &&
               session.cursor_column() == 1;
    });
}

// The terminal as the program found it: its modes, the cursor visible in the terminal's own shape,
// the attributes reset, the keyboard flags popped if they were pushed, no alternate screen.
// The modes of a new terminal, read off one that runs a program which leaves them alone.
inline const termios& fresh_terminal_modes() {
    static const termios modes = [] {
        PtyOptions options;
        options.arguments = {"10"};
        PtySession untouched("/bin/sleep", options);
        return untouched.terminal_modes();
    }();
    return modes;
}

inline void expect_modes_given_back(const PtySession& session) {
    const termios modes = session.terminal_modes();
    const termios& before = fresh_terminal_modes();
    EXPECT_EQ(modes.c_iflag, before.c_iflag);
    EXPECT_EQ(modes.c_oflag, before.c_oflag);
    EXPECT_EQ(modes.c_lflag, before.c_lflag);
    EXPECT_EQ(modes.c_cflag, before.c_cflag);
    EXPECT_EQ(modes.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(modes.c_cc[VTIME], before.c_cc[VTIME]);
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
    EXPECT_TRUE(modes.c_lflag & ISIG);
    EXPECT_TRUE(modes.c_iflag & ICRNL);
    EXPECT_TRUE(modes.c_oflag & OPOST);
}

inline void expect_terminal_given_back(const PtySession& session) {
    expect_modes_given_back(session);
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_EQ(session.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_FALSE(session.alternate_screen());
    const std::string& out = session.output();
    if (out.find("\x1b[0;37;40m") != std::string::npos) {
        EXPECT_GT(out.rfind("\x1b[0m"), out.rfind("\x1b[0;37;40m"));
    }
    if (out.find("\x1b[>27u") != std::string::npos) {
        EXPECT_GT(out.rfind("\x1b[<u"), out.rfind("\x1b[>27u"));
    }
}

// The program's own way out: exit status 0 and the terminal given back.
inline void expect_clean_exit(PtySession& session) {
    const auto exit = session.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, 0);
    expect_terminal_given_back(session);
}

inline void answer(PtySession& session, std::string_view prompt, std::string_view line) {
    ASSERT_TRUE(wait_for_prompt(session, prompt)) << session.screen();
    session.type(std::string(line) + "\r");
}

inline constexpr std::array<const char*, 6> entry_prompts = {
    "ENTER LATITUDE (DEG)",    "ENTER LATITUDE (MIN)",    "ENTER LATITUDE SIGN (N/S)",
    "ENTER DECLINATION (DEG)", "ENTER DECLINATION (MIN)", "ENTER DECLINATION SIGN (N/S)"};

inline void enter_pass(PtySession& session, const std::array<std::string, 6>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        answer(session, entry_prompts[i], entries[i]);
    }
}

} // namespace talmeron::e2e

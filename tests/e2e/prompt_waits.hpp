// Whether the program waits at an entry: the visible cursor right after "? " with the prompt
// shortly before it. The rows are read as one text, so a prompt that wrapped on a narrow terminal
// is found as well.
#pragma once

#include <string>
#include <string_view>

#include "pty_session.hpp"

namespace talmeron::e2e {

inline bool prompt_waits(const PtySession& session, std::string_view prompt) {
    if (!session.cursor_visible()) {
        return false;
    }
    std::string text;
    for (int row = 1; row < session.cursor_row(); ++row) {
        text += session.row(row);
    }
    // Columns, not bytes: the prompts are ASCII.
    text += session.row(session.cursor_row())
                .substr(0, static_cast<std::size_t>(session.cursor_column() - 1));
    if (text.size() < 2 || text.compare(text.size() - 2, 2, "? ") != 0) {
        return false;
    }
    const std::size_t at = text.rfind(prompt);
    return at != std::string::npos && text.size() - at <= prompt.size() + 40;
}

} // namespace talmeron::e2e

// Whether the terminal speaks the kitty keyboard protocol, found out without waiting: its flags
// query is followed by a device attributes request, which every terminal answers, so an answer to
// the first before the second means the protocol is there, and its flags are pushed. Replies in,
// bytes out; the caller writes them.
#pragma once

#include <string_view>

#include "console/key_event.hpp"

namespace talmeron {

class KeyboardProbe {
public:
    // The queries, the first time only (empty after): sent after the first frame, so that the
    // answer never delays it.
    std::string_view ask();
    // A reply from the terminal: the bytes to send in answer (the flags pushed), or none.
    std::string_view take(TerminalReply reply);

    bool asked() const { return state_ != State::not_asked; }
    // Asked and not answered yet: the way out waits a moment for the late answer, so that it
    // never reaches the shell.
    bool awaiting_answer() const { return state_ == State::asked; }
    bool flags_pushed() const { return flags_pushed_; }

private:
    enum class State { not_asked, asked, answered };
    State state_ = State::not_asked;
    bool flags_pushed_ = false;
};

} // namespace talmeron

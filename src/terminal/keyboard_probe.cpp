#include "terminal/keyboard_probe.hpp"

#include "terminal/terminal_sequences.hpp"

namespace talmeron {

namespace {

constexpr std::string_view queries = "\x1b[?u\x1b[c";
static_assert(queries.substr(0, sequence::keyboard_flags_query.size()) ==
                  sequence::keyboard_flags_query &&
              queries.substr(sequence::keyboard_flags_query.size()) ==
                  sequence::device_attributes_query);

} // namespace

std::string_view KeyboardProbe::ask() {
    if (state_ != State::not_asked) {
        return {};
    }
    state_ = State::asked;
    return queries;
}

std::string_view KeyboardProbe::take(TerminalReply reply) {
    switch (reply) {
    case TerminalReply::keyboard_flags:
        // Before the fence's answer (even before the query: a terminal that announces itself),
        // the protocol is there; after it, the reply is someone else's.
        if (state_ != State::answered && !flags_pushed_) {
            flags_pushed_ = true;
            return sequence::keyboard_flags.set;
        }
        return {};
    case TerminalReply::device_attributes:
        if (state_ == State::asked) {
            state_ = State::answered;
        }
        return {};
    case TerminalReply::none:
        return {};
    }
    return {};
}

} // namespace talmeron

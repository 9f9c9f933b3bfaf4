// The keyboard protocol probe: which replies, in which order, push the flags, and when the way
// out still waits for an answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keyboard_probe.hpp"

namespace talmeron {
namespace {

constexpr TerminalReply flags = TerminalReply::keyboard_flags;
constexpr TerminalReply attributes = TerminalReply::device_attributes;

TEST(KeyboardProbe, AsksOnceTheFlagsThenTheFence) {
    KeyboardProbe probe;
    EXPECT_FALSE(probe.asked());
    EXPECT_FALSE(probe.awaiting_answer());
    EXPECT_EQ(probe.ask(), "\x1b[?u\x1b[c");
    EXPECT_TRUE(probe.awaiting_answer());
    EXPECT_EQ(probe.ask(), "");
}

// What each order of replies sends back, and whether the answer is still awaited after them.
TEST(KeyboardProbe, TheFlagsArePushedOnlyWhenTheirAnswerComesBeforeTheFence) {
    struct Case {
        const char* name;
        bool ask_first;
        std::vector<TerminalReply> replies;
        std::string sent; // every reply's answer, joined
        bool pushed;
        bool awaiting;
    };
    const Case cases[] = {
        {"speaks the protocol", true, {flags, attributes}, "\x1b[>27u", true, false},
        {"does not", true, {attributes}, "", false, false},
        {"flags after the fence are another's", true, {attributes, flags}, "", false, false},
        {"a second flags reply pushes nothing",
         true,
         {flags, flags, attributes},
         "\x1b[>27u",
         true,
         false},
        {"flags only: the fence still awaited", true, {flags}, "\x1b[>27u", true, true},
        {"announced before the query", false, {flags}, "\x1b[>27u", true, false},
        {"a fence before the query is no answer", false, {attributes}, "", false, false},
        {"no reply at all", true, {}, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardProbe probe;
        if (c.ask_first) {
            probe.ask();
        }
        std::string sent;
        for (const TerminalReply reply : c.replies) {
            sent += probe.take(reply);
        }
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(probe.flags_pushed(), c.pushed);
        EXPECT_EQ(probe.awaiting_answer(), c.awaiting);
    }
}

} // namespace
} // namespace talmeron

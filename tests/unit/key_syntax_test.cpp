// The byte syntax alone: which tokens each form of terminal input gives, what the time-out makes
// of an unfinished one, when the syntax waits, and the numbers of a CSI sequence.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_notation.hpp"
#include "terminal/key_syntax.hpp"

namespace talmeron {
namespace {

using key_notation::escaped;
using key_notation::unescape;

std::string describe(const KeyToken& token) {
    const std::string alt = token.alt ? " alt" : "";
    char number[16];
    switch (token.kind) {
    case TokenKind::text:
        return "text '" + escaped(token.text) + "'";
    case TokenKind::character:
        std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(token.character));
        return std::string("character ") + number + alt;
    case TokenKind::control:
        std::snprintf(number, sizeof number, "0x%02X", static_cast<unsigned>(token.character));
        return std::string("control ") + number + alt;
    case TokenKind::csi: {
        std::string text = "csi ";
        for (int field = 0; field < token.parameters.fields; ++field) {
            text += field > 0 ? ";" : "";
            text += std::to_string(token.parameters.value(field));
            for (int part = 1; part < 3 && token.parameters.value(field, part) != 0; ++part) {
                text += ':';
                text += std::to_string(token.parameters.value(field, part));
            }
        }
        return text + " " + token.final_byte + alt;
    }
    case TokenKind::ss3:
        return std::string("ss3 ") + token.final_byte + alt;
    case TokenKind::linux_function:
        return std::string("linux ") + token.final_byte;
    case TokenKind::reply:
        return std::string("reply ") + token.prefix + token.final_byte;
    case TokenKind::paste_start:
        return "paste start";
    case TokenKind::paste_end:
        return "paste end";
    case TokenKind::invalid:
        return "invalid";
    }
    return "?";
}

struct Collect final : TokenSink {
    std::vector<std::string> tokens;
    void take(const KeyToken& token) override { tokens.push_back(describe(token)); }
};

using Tokens = std::vector<std::string>;

TEST(KeySyntax, TheTokensOfEachForm) {
    struct Case {
        const char* bytes;
        Tokens tokens;
        Tokens at_the_time_out; // what a time-out after the bytes adds
    };
    const Case cases[] = {
        {"ENTER 30", {"text 'ENTER 30'"}, {}},
        {R"(ab\rc\x7f)", {"text 'ab'", "control 0x0D", "text 'c'", "control 0x7F"}, {}},
        {R"(\xc3\xa9\xe2\x82\xac)", {"character U+00E9", "character U+20AC"}, {}},
        {R"(\ea\e\xc3\xa9)", {"character U+0061 alt", "character U+00E9 alt"}, {}},
        {R"(\e\x7f\e\t)", {"control 0x7F alt", "control 0x09 alt"}, {}},
        {R"(\e[A\e[1;5A\e[15;2~)", {"csi 0 A", "csi 1;5 A", "csi 15;2 ~"}, {}},
        {R"(\e[57442;5:3u\e[97;2;65u)", {"csi 57442;5:3 u", "csi 97;2;65 u"}, {}},
        {R"(\e\e[A)", {"csi 0 A alt"}, {}},
        {R"(\e[3$\e[3^)", {"csi 3 $", "csi 3 ^"}, {}}, // rxvt's Shift and Ctrl forms
        {R"(\eOP\e\eOA)", {"ss3 P", "ss3 A alt"}, {}},
        {R"(\e[[A\e[[E)", {"linux A", "linux E"}, {}},
        {R"(\e[[\x01)", {"control 0x01"}, {}}, // not a function key: the byte taken afresh
        {R"(\e[?64;1c\e[?0u\e[>41;379;0c\e[?2004;1$y)",
         {"reply ?c", "reply ?u", "reply >c", "reply ?y"},
         {}},
        {R"(\e]11;rgb:0/0/0\x07\eP>|XTerm\e\\)", {}, {}},     // control strings: nothing
        {R"(\e[1;5\x01A)", {"control 0x01", "text 'A'"}, {}}, // a control byte drops the CSI
        {R"(\x80\xc3()", {"invalid", "invalid", "text '('"}, {}},
        {R"(\e\e\ea)", {"control 0x1B", "control 0x1B", "character U+0061 alt"}, {}},
        // Pasted text: a line end is one CR, a tab is kept, other control bytes and an Esc that
        // starts no end marker are dropped, a started marker that is no end is text.
        {R"(\e[200~a\r\nb\tc\x01\ed\e[201x\e[201~)",
         {"paste start", "text 'a'", "control 0x0D", "text 'b'", "control 0x09", "text 'c'",
          "text 'd'", "text '['", "text '2'", "text '0'", "text '1'", "text 'x'", "paste end"},
         {}},
        // What the time-out makes of each unfinished form.
        {R"(\e)", {}, {"control 0x1B"}},
        {R"(\e\e)", {}, {"control 0x1B", "control 0x1B"}},
        {R"(\eO)", {}, {"character U+004F alt"}}, // Alt+Shift+O
        {R"(\eP)", {}, {"character U+0050 alt"}}, // a DCS with nothing in it: Alt+Shift+P
        {R"(\eP1$r)", {}, {}},
        {R"(\e[1;5)", {}, {}},
        {R"(\xe2\x82)", {}, {"invalid"}},
        {R"(\e[200~ab\e[20)",
         {"paste start", "text 'ab'"},
         {"text '['", "text '2'", "text '0'", "paste end"}},
        {R"(\e[200~a\xc3)", {"paste start", "text 'a'"}, {"invalid", "paste end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        KeySyntax syntax(true);
        Collect collect;
        syntax.feed(unescape(c.bytes), collect);
        EXPECT_EQ(collect.tokens, c.tokens);
        collect.tokens.clear();
        syntax.time_out(collect);
        EXPECT_EQ(collect.tokens, c.at_the_time_out);
        EXPECT_FALSE(syntax.waiting());
    }
}

TEST(KeySyntax, WithoutUtf8TheEighthBitIsAlt) {
    KeySyntax syntax(false);
    Collect collect;
    syntax.feed(unescape(R"(\xe1\xc1\x9b\xff\xa0)"), collect);
    EXPECT_EQ(collect.tokens,
              (Tokens{"character U+0061 alt", "character U+0041 alt", "character U+0020 alt"}));
}

TEST(KeySyntax, WaitsInsideASequenceAStringACharacterAndAPaste) {
    const std::pair<const char*, bool> cases[] = {
        {"a", false},
        {R"(\e)", true},
        {R"(\e[1;)", true},
        {R"(\eO)", true},
        {R"(\e]11;)", true},
        {R"(\e]11;\x07)", false},
        {R"(\xe2\x82)", true},
        {R"(\e[200~)", true},
        {R"(\e[200~ab)", true},
        {R"(\e[200~ab\e[201)", true},
        {R"(\e[200~ab\e[201~)", false},
        {R"(\e[M !)", true},
        {R"(\e[M !!)", false},
    };
    for (const auto& [bytes, waits] : cases) {
        SCOPED_TRACE(bytes);
        KeySyntax syntax(true);
        Collect collect;
        syntax.feed(unescape(bytes), collect);
        EXPECT_EQ(syntax.waiting(), waits);
    }
}

TEST(KeySyntax, TheNumbersOfACsiSequence) {
    struct Case {
        const char* text;
        int fields;
        std::array<std::array<unsigned, 3>, 3> values;
    };
    const Case cases[] = {
        {"", 1, {}},
        {"1;5", 2, {{{1, 0, 0}, {5, 0, 0}, {}}}},
        {"57442;5:3", 2, {{{57442, 0, 0}, {5, 3, 0}, {}}}},
        {"97;2;65", 3, {{{97, 0, 0}, {2, 0, 0}, {65, 0, 0}}}},
        {";;3", 3, {{{}, {}, {3, 0, 0}}}},                   // numbers left out are 0
        {"1;2;3;4", 3, {{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}}}, // a fourth field is not kept
        {"1:2:3:4", 1, {{{1, 2, 3}, {}, {}}}},               // nor a fourth part
        {"99999999999", 1, {{{0xFFFFFF, 0, 0}, {}, {}}}},    // kept at the limit
        {"?1 x", 1, {{{1, 0, 0}, {}, {}}}},                  // other bytes count for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CsiParameters p = parse_csi_parameters(c.text);
        EXPECT_EQ(p.fields, c.fields);
        EXPECT_EQ(p.values, c.values);
    }
}

} // namespace
} // namespace talmeron

// The PC keyboard's rules that both front ends share: which modifier wins for the named and the
// editing keys, and what Alt and Ctrl give with a key of the typing rows.
#include <optional>

#include <gtest/gtest.h>

#include "console/pc_keyboard.hpp"

namespace talmeron {
namespace {

// The flags combine by OR, and 0 stands for no modifier.
constexpr std::uint8_t shift = modifier::shift, alt = modifier::alt, ctrl = modifier::ctrl;

// Every modifier set, in the order plain, S, A, SA, C, CS, CA, CSA.
constexpr std::uint8_t all_sets[] = {0,    shift,        alt,        shift | alt,
                                     ctrl, ctrl | shift, ctrl | alt, ctrl | shift | alt};

// Each row lists its scan codes in the order of all_sets, so an entry's index is the index of its
// modifier set. For F1, set 3 (Shift and Alt) gives the Alt code and set 7 (all three) the Ctrl
// code.
TEST(PcKeyboard, CtrlWinsOverAltAndAltOverShiftForTheNamedKeys) {
    struct Row {
        NamedKey named;
        std::uint8_t by_set[8];
    };
    const Row rows[] = {
        {NamedKey::f1,
         {scan::f1, scan::shift_f1, scan::alt_f1, scan::alt_f1, scan::ctrl_f1, scan::ctrl_f1,
          scan::ctrl_f1, scan::ctrl_f1}},
        {NamedKey::f12,
         {scan::f12, scan::shift_f12, scan::alt_f12, scan::alt_f12, scan::ctrl_f12, scan::ctrl_f12,
          scan::ctrl_f12, scan::ctrl_f12}},
        {NamedKey::up, // Shift leaves a cursor key as it is
         {scan::up, scan::up, scan::alt_up, scan::alt_up, scan::ctrl_up, scan::ctrl_up,
          scan::ctrl_up, scan::ctrl_up}},
        {NamedKey::del,
         {scan::del, scan::del, scan::alt_del, scan::alt_del, scan::ctrl_del, scan::ctrl_del,
          scan::ctrl_del, scan::ctrl_del}},
    };
    for (const Row& row : rows) {
        for (int set = 0; set < 8; ++set) {
            SCOPED_TRACE("key " + std::to_string(int(row.named)) + ", set " + std::to_string(set));
            EXPECT_EQ(named_key(row.named, all_sets[set]), extended_key(row.by_set[set]));
        }
    }
}

// These keys do not share one order of precedence. With Ctrl and Alt together, Tab follows Ctrl,
// Escape and Backspace follow Alt, and Enter gives nothing.
TEST(PcKeyboard, TheEditingKeysUnderEveryModifierSet) {
    // The expected value where a combination gives no keystroke at all.
    const std::optional<Key> none;
    const Key enter = character_key(code::enter), escape = character_key(code::escape),
              alt_escape = extended_key(scan::alt_escape), tab = character_key(code::tab),
              shift_tab = extended_key(scan::shift_tab), ctrl_tab = extended_key(scan::ctrl_tab),
              alt_tab = extended_key(scan::alt_tab), backspace = character_key(code::backspace),
              ctrl_backspace = character_key(code::ctrl_backspace),
              alt_backspace = extended_key(scan::alt_backspace);
    struct Row {
        EditingKey editing;
        std::optional<Key> by_set[8];
    };
    // A result may be a character key or an extended key, so whole keys are compared and not bare
    // codes. Tab, for instance, is a character when plain but extended under Shift, Ctrl or Alt,
    // whereas Backspace stays a character under Ctrl and turns extended only under Alt.
    const Row rows[] = {
        {EditingKey::enter,
         {enter, enter, none, none, character_key(code::ctrl_j), character_key(code::ctrl_j), none,
          none}},
        {EditingKey::escape,
         {escape, escape, alt_escape, alt_escape, escape, escape, alt_escape, alt_escape}},
        {EditingKey::tab,
         {tab, shift_tab, alt_tab, alt_tab, ctrl_tab, ctrl_tab, ctrl_tab, ctrl_tab}},
        {EditingKey::backspace,
         {backspace, backspace, alt_backspace, alt_backspace, ctrl_backspace, ctrl_backspace,
          alt_backspace, alt_backspace}},
    };
    for (const Row& row : rows) {
        for (int set = 0; set < 8; ++set) {
            SCOPED_TRACE("key " + std::to_string(int(row.editing)) + ", set " +
                         std::to_string(set));
            EXPECT_EQ(editing_key(row.editing, all_sets[set]), row.by_set[set]);
        }
    }
}

// Letters give the same code in either case, so the caller need not fold them first.
TEST(PcKeyboard, AltWithTheTypingRows) {
    EXPECT_EQ(alt_scan_code('q'), scan::alt_q);
    EXPECT_EQ(alt_scan_code('Q'), scan::alt_q);
    EXPECT_EQ(alt_scan_code('a'), scan::alt_a);
    EXPECT_EQ(alt_scan_code('z'), scan::alt_z);
    EXPECT_EQ(alt_scan_code('m'), scan::alt_m);
    EXPECT_EQ(alt_scan_code('1'), scan::alt_1);
    EXPECT_EQ(alt_scan_code('9'), scan::alt_9);
    EXPECT_EQ(alt_scan_code('0'), scan::alt_0); // after 9, as on the keyboard
    EXPECT_EQ(alt_scan_code('-'), scan::alt_minus);
    EXPECT_EQ(alt_scan_code('='), scan::alt_equals);
    // Characters outside the letters, the digits, minus and equals have no Alt code here, the
    // shifted digits ! and @ among them.
    for (char32_t c : {U'[', U';', U'!', U'@', U' ', U'\u00E9'}) {
        // The cast prints the character's number, as a char32_t cannot be streamed to a narrow
        // stream.
        EXPECT_EQ(alt_scan_code(c), std::nullopt) << int(c);
    }
}

// A letter gives its place in the alphabet whatever its case, a as 1 and Z as 26, and [ follows at
// 27. Some keys answer for both of their characters: 2 gives what @ gives, and minus what
// underscore gives.
TEST(PcKeyboard, CtrlWithTheTypingRows) {
    struct Case {
        char32_t c;
        // Empty where Ctrl with the key gives no keystroke; a space differs from that, since it
        // still comes through as a plain space.
        std::optional<Key> expected;
    };
    const Case cases[] = {
        {'a', character_key(1)},
        {'Z', character_key(26)},
        {'[', character_key(27)},
        {'_', character_key(code::ctrl_underscore)},
        {'@', extended_key(scan::ctrl_2)}, // NUL, never the empty keystroke of Ctrl+Break
        {'2', extended_key(scan::ctrl_2)},
        {'6', character_key(code::ctrl_caret)},
        {'-', character_key(code::ctrl_underscore)},
        {' ', character_key(' ')},
        {'1', std::nullopt},
        {';', std::nullopt},
        {'`', std::nullopt},
        {U'\u00E9', std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctrl_key(c.c), c.expected) << int(c.c);
    }
}

} // namespace
} // namespace talmeron

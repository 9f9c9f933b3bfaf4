/*
 * Feeds keys to LineEditor and checks the text, the index, insert mode, and the beep and action
 * each key reports. Characters that belong in the entry go in through put_characters and all other
 * keys through press; LineEditor::puts_character tells the two apart. A table covers single keys
 * and short sequences, and a second test compares each Ctrl alias with the key it stands for. The
 * rest cover the set of accepted characters, the 255-character limit and the keys that finish or
 * interrupt the entry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/line_editor.hpp"

namespace talmeron {
namespace {

// Also used with control codes, such as ch(8) for Backspace. The cast keeps a char above 127 from
// being passed on as a negative number.
constexpr Key ch(char c) {
    return character_key(static_cast<std::uint8_t>(c));
}

// One editing scenario: type entry, press moves_before to place the index, then send keys and
// compare the outcome.
struct EditCase {
    const char* name;
    std::string entry; // typed first, one key at a time
    // Setup only: beeps from these keys are not counted.
    std::vector<Key> moves_before;
    std::vector<Key> keys;
    std::string expected_entry;
    // Counted from 0, and equal to the entry's length when the index stands after the last
    // character, as 3 for "ABC".
    std::size_t expected_index;
    bool expected_insert;
    int expected_beeps;
};

TEST(LineEditor, KeyActions) {
    const Key left = extended_key(scan::left), right = extended_key(scan::right),
              home = extended_key(scan::home), end = extended_key(scan::end),
              ins = extended_key(scan::insert), del = extended_key(scan::del),
              up = extended_key(scan::up), f1 = extended_key(scan::f1),
              ctrl_left = extended_key(scan::ctrl_left),
              ctrl_right = extended_key(scan::ctrl_right), ctrl_end = extended_key(scan::ctrl_end),
              backspace = ch(8), tab = ch(9), esc = ch(27);
    // Editing starts in overwrite mode with the index after the typed text. Tab fills up to the
    // next multiple of 8: from 3 it puts 5 blanks, from 8 it puts 8. Word moves skip separators:
    // in "a--b" Ctrl+Right goes from 0 to 3. In the row where Left ends insert mode, Ins and X
    // give "XAB" with index 1, Left goes back to 0 and switches to overwriting, and Y then
    // replaces the X, giving "YAB".
    const EditCase cases[] = {
        {"Right at the end appends a blank", "AB", {}, {right}, "AB ", 3, false, 0},
        {"Right inside moves", "AB", {home}, {right}, "AB", 1, false, 0},
        {"Ctrl+\\ is Right", "AB", {}, {ch(28)}, "AB ", 3, false, 0},
        {"Left at 0 stays", "AB", {home}, {left}, "AB", 0, false, 0},
        {"Ctrl+] is Left", "AB", {}, {ch(29)}, "AB", 1, false, 0},
        {"Tab at 3 puts 5 blanks", "abc", {}, {tab}, "abc     ", 8, false, 0},
        {"Tab at 8 puts 8 blanks", "abcdefgh", {}, {tab}, "abcdefgh        ", 16, false, 0},
        {"Tab overwrites in overwrite mode", "abcdefgh", {home}, {tab}, "        ", 8, false, 0},
        {"Ins then X inserts", "AB", {home}, {ins, ch('X')}, "XAB", 1, true, 0},
        {"Left ends insert mode", "AB", {home}, {ins, ch('X'), left, ch('Y')}, "YAB", 1, false, 0},
        {"Ctrl+R is Ins", "AB", {home}, {ch(18), ch('X')}, "XAB", 1, true, 0},
        {"Ins twice is overwrite", "AB", {home}, {ins, ins, ch('X')}, "XB", 1, false, 0},
        {"Backspace at 0 deletes at the index", "AB", {home}, {backspace}, "B", 0, false, 0},
        {"Backspace deletes before the index", "ABC", {}, {backspace}, "AB", 2, false, 0},
        {"Backspace in an empty entry", "", {}, {backspace}, "", 0, false, 0},
        {"Del at the index", "ABC", {home}, {del}, "BC", 0, false, 0},
        {"Del at the end does nothing", "ABC", {}, {del}, "ABC", 3, false, 0},
        {"Home and End", "ABC", {}, {home, right, end}, "ABC", 3, false, 0},
        {"Ctrl+K is Home, Ctrl+N is End", "ABC", {}, {ch(11)}, "ABC", 0, false, 0},
        {"Ctrl+N", "ABC", {home}, {ch(14)}, "ABC", 3, false, 0},
        {"Ctrl+Left to the previous word", "ab cd", {}, {ctrl_left}, "ab cd", 3, false, 0},
        {"Ctrl+Left twice", "ab cd", {}, {ctrl_left, ctrl_left}, "ab cd", 0, false, 0},
        {"Ctrl+B is Ctrl+Left", "ab, cd", {}, {ch(2)}, "ab, cd", 4, false, 0},
        {"Ctrl+Right to the next word", "ab cd", {home}, {ctrl_right}, "ab cd", 3, false, 0},
        {"Ctrl+Right to the end", "ab cd", {home}, {ctrl_right, ctrl_right}, "ab cd", 5, false, 0},
        {"Ctrl+F over separators", "a--b", {home}, {ch(6)}, "a--b", 3, false, 0},
        {"Ctrl+End deletes to the end", "ABCD", {home, right}, {ctrl_end}, "A", 1, false, 0},
        {"Ctrl+E is Ctrl+End", "ABCD", {home}, {ch(5)}, "", 0, false, 0},
        {"Esc erases the entry", "ABCD", {}, {esc}, "", 0, false, 0},
        {"Ctrl+U is Esc", "ABCD", {}, {ch(21)}, "", 0, false, 0},
        {"Esc ends insert mode", "AB", {}, {ins, esc, ch('X')}, "X", 1, false, 0},
        {"Up beeps", "AB", {}, {up}, "AB", 2, false, 1},
        {"F1 does nothing", "AB", {}, {f1}, "AB", 2, false, 0},
        {"Ctrl+G, Ctrl+L and Alt+A beep",
         "AB",
         {},
         {ch(7), ch(12), extended_key(0x1E)},
         "AB",
         2,
         false,
         3},
        {"Ctrl+J does nothing but ends insert mode",
         "AB",
         {home},
         {ins, ch(10), ch('X')},
         "XB",
         1,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineEditor editor;
        // Typed singly, as a user would do it, so the index moves along with every character.
        for (char typed : c.entry) {
            editor.put_characters(std::string(1, typed));
        }
        for (Key key : c.moves_before) {
            editor.press(key);
        }
        // Counting starts only here, after the entry and the moves that prepare the case.
        int beeps = 0;
        for (Key key : c.keys) {
            // Routes each key by what it is: ch('X') becomes the text "X" for put_characters,
            // while ch(8) or an arrow goes to press.
            const EditResult result = LineEditor::puts_character(key)
                                          ? editor.put_characters(std::string(1, char(key.code)))
                                          : editor.press(key);
            // Adds up over the whole sequence, so the row with Ctrl+G, Ctrl+L and Alt+A expects 3.
            beeps += result.beep ? 1 : 0;
        }
        EXPECT_EQ(editor.entry(), c.expected_entry);
        EXPECT_EQ(editor.index(), c.expected_index);
        EXPECT_EQ(editor.insert_mode(), c.expected_insert);
        EXPECT_EQ(beeps, c.expected_beeps);
    }
}

// Each Ctrl alias does what its key does, from the middle and the end of an entry, in either mode.
TEST(LineEditor, CtrlAliasesActAsTheirKeys) {
    // Alias first, then the key it must match. Only the alias of Esc is paired with another
    // control code; the others stand for extended keys.
    const std::pair<Key, Key> aliases[] = {
        {ch(28), extended_key(scan::right)},    {ch(29), extended_key(scan::left)},
        {ch(11), extended_key(scan::home)},     {ch(14), extended_key(scan::end)},
        {ch(2), extended_key(scan::ctrl_left)}, {ch(6), extended_key(scan::ctrl_right)},
        {ch(5), extended_key(scan::ctrl_end)},  {ch(21), ch(27)},
        {ch(18), extended_key(scan::insert)},
    };
    // Nine aliases in two modes at two positions make 36 comparisons.
    for (const auto& [alias, key] : aliases) {
        for (const bool insert : {false, true}) {
            // With "ab cd" typed, no Left leaves the index at 5, the end, and three bring it to 2,
            // on the blank between the words.
            for (const std::size_t lefts : {0, 3}) {
                SCOPED_TRACE(::testing::Message()
                             << int(alias.code) << " " << insert << " " << lefts);
                LineEditor by_alias, by_key;
                // Both editors get exactly the same preparation, so any difference afterwards
                // comes from the one key that differs.
                for (LineEditor* editor : {&by_alias, &by_key}) {
                    editor->put_characters("ab cd");
                    for (std::size_t i = 0; i < lefts; ++i) {
                        editor->press(extended_key(scan::left));
                    }
                    // Ins has to come after the Left presses, because Left ends insert mode and
                    // would undo it.
                    if (insert) {
                        editor->press(extended_key(scan::insert));
                    }
                }
                const EditResult a = by_alias.press(alias), k = by_key.press(key);
                // Compares what the key reports as well as what it does to the editor, so an alias
                // with the right text but another action or first_changed fails too.
                EXPECT_EQ(a.action, k.action);
                EXPECT_EQ(a.beep, k.beep);
                EXPECT_EQ(a.first_changed, k.first_changed);
                EXPECT_EQ(by_alias.entry(), by_key.entry());
                EXPECT_EQ(by_alias.index(), by_key.index());
                EXPECT_EQ(by_alias.insert_mode(), by_key.insert_mode());
            }
        }
    }
}

TEST(LineEditor, CharactersThatGoIntoTheEntry) {
    // The counter is an int because a byte would wrap from 255 to 0 and never end the loop. Code 0
    // is left out.
    for (int code = 1; code < 256; ++code) {
        // From 32 up every code is text. Below that only the listed codes are, since the others
        // act as editing keys, beep or do nothing.
        const bool expected = code >= 32 || code == 1 || code == 4 || code == 15 || code == 16 ||
                              code == 17 || code == 19 || (code >= 22 && code <= 26);
        EXPECT_EQ(LineEditor::puts_character(character_key(static_cast<std::uint8_t>(code))),
                  expected)
            << code;
    }
    EXPECT_FALSE(LineEditor::puts_character(extended_key(scan::left)));
}

// An entry holds at most 255 characters, and a group that does not fit is refused as a whole
// rather than cut.
TEST(LineEditor, TheLimitRefusesAWholeGroup) {
    LineEditor editor;
    EXPECT_FALSE(editor.put_characters(std::string(250, 'a')).beep);
    EXPECT_TRUE(editor.put_characters("123456").beep); // 256: refused whole
    // Still 250: not even the five characters that had room were taken. The next group brings it
    // to exactly 255.
    EXPECT_EQ(editor.entry().size(), 250u);
    EXPECT_FALSE(editor.put_characters("12345").beep);
    EXPECT_TRUE(editor.put_characters("6").beep);
    // At the end of the entry, Right appends a blank, so it runs into the same limit as typing.
    EXPECT_TRUE(editor.press(extended_key(scan::right)).beep); // no room for the blank
    EXPECT_EQ(editor.entry().size(), 255u);
    // Overwriting inside a full entry does not grow it.
    editor.press(extended_key(scan::home));
    // Home put the index at 0 and the editor overwrites, so two letters are replaced and the
    // length stays 255.
    EXPECT_FALSE(editor.put_characters("zz").beep);
    EXPECT_EQ(editor.entry().substr(0, 3), "zza");
}

TEST(LineEditor, EnterCtrlCAndCtrlBreak) {
    LineEditor editor;
    editor.put_characters("12");
    // Moves the index away from the end; otherwise the check for 2 below would hold even if
    // nothing had moved it.
    editor.press(extended_key(scan::home));
    EXPECT_EQ(editor.press(ch(13)).action, EditorAction::accept);
    EXPECT_EQ(editor.press(ch(3)).action, EditorAction::interrupt);
    EXPECT_EQ(editor.index(), 2u); // Ctrl+C moves to the end first
    // Ctrl+Break reports the same action as Ctrl+C. The editor goes on taking keys after accept
    // and interrupt, so one instance serves the whole test.
    EXPECT_EQ(editor.press(ctrl_break_key).action, EditorAction::interrupt);
    EXPECT_EQ(editor.press(ch(20)).action, EditorAction::toggle_labels);
}

} // namespace
} // namespace talmeron

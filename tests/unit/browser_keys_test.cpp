// The page's keyboard events in the PC keyboard's terms.
#include <gtest/gtest.h>

#include "console/keyboard_watcher.hpp"
#include "platform/web/browser_keys.hpp"

namespace talmeron {
namespace {

// Short names for the case tables; the values are bits, so a row can join them with |.
constexpr std::uint8_t shift = modifier::shift, alt = modifier::alt, ctrl = modifier::ctrl;

// The event for a key going down. Tests of a release or a repeat call browser_key_event
// themselves, since the action is fixed here.
KeyEvent pressed(std::string_view code, std::string_view key, std::uint8_t modifiers = 0) {
    return browser_key_event({code, key, modifiers, KeyAction::press});
}

// Each row gives a physical key, what the layout made of it and the modifiers held, with the key
// the program must receive. Without Ctrl or Alt the layout's text decides, so KeyQ typing "a" is
// an a. With Ctrl, a letter the layout has outside the Latin alphabet falls back on the key's
// place, so KeyT still gives Ctrl+T.
TEST(BrowserKeys, KeysOfTheBuffer) {
    struct Case {
        // The browser's two names for a key: code is its place on the keyboard, key is the text or
        // the function the layout gives it, in UTF-8.
        std::string_view code, key;
        std::uint8_t modifiers;
        Key expected;
    };
    // The non-ASCII rows go from UTF-8 to one byte of code page 437: C3 A9 is é and becomes 0x82.
    // On the number pad the key name decides between digit and arrow, so Numpad4 is a left arrow
    // when the browser names it ArrowLeft.
    const Case cases[] = {
        {"KeyA", "a", 0, character_key('a')},
        {"KeyA", "A", shift, character_key('A')},
        {"KeyQ", "a", 0, character_key('a')},               // a French layout: the layout's letter
        {"Digit2", "\xC3\xA9", 0, character_key(0x82)},     // é, typed by a French layout
        {"Quote", "\xC3\xA4", 0, character_key(0x84)},      // ä
        {"Digit5", "\xC2\xB0", shift, character_key(0xF8)}, // the degree sign
        {"Numpad7", "7", 0, character_key('7')},
        {"Numpad4", "ArrowLeft", 0, extended_key(scan::left)}, // Num Lock off
        {"Enter", "Enter", 0, character_key(code::enter)},
        {"NumpadEnter", "Enter", 0, character_key(code::enter)},
        {"Enter", "Enter", ctrl, character_key(code::ctrl_j)},
        {"Backspace", "Backspace", 0, character_key(code::backspace)},
        {"Backspace", "Backspace", ctrl, character_key(code::ctrl_backspace)},
        {"Tab", "Tab", 0, character_key(code::tab)},
        {"Tab", "Tab", shift, extended_key(scan::shift_tab)},
        {"Escape", "Escape", 0, character_key(code::escape)},
        {"ArrowLeft", "ArrowLeft", 0, extended_key(scan::left)},
        {"ArrowLeft", "ArrowLeft", ctrl, extended_key(scan::ctrl_left)},
        {"ArrowRight", "ArrowRight", ctrl, extended_key(scan::ctrl_right)},
        {"Home", "Home", 0, extended_key(scan::home)},
        {"End", "End", ctrl, extended_key(scan::ctrl_end)},
        {"Insert", "Insert", 0, extended_key(scan::insert)},
        {"Delete", "Delete", 0, extended_key(scan::del)},
        {"PageUp", "PageUp", ctrl, extended_key(scan::ctrl_page_up)},
        {"F1", "F1", 0, extended_key(scan::f1)},
        {"F1", "F1", shift, extended_key(scan::shift_f1)},
        {"F10", "F10", alt, extended_key(scan::alt_f10)},
        {"F12", "F12", alt, extended_key(scan::alt_f12)},
        {"KeyC", "c", ctrl, character_key(code::ctrl_c)},
        {"KeyT", "t", ctrl, character_key(code::ctrl_t)},
        {"KeyT", "T", ctrl | shift, character_key(code::ctrl_t)},
        {"KeyT", "\xD0\xB5", ctrl, character_key(code::ctrl_t)}, // a Russian layout: by place
        {"BracketRight", "]", ctrl, character_key(code::ctrl_bracket)},
        {"Backslash", "\\", ctrl, character_key(code::ctrl_backslash)},
        {"Digit2", "2", ctrl, extended_key(scan::ctrl_2)},
        {"Digit6", "^", ctrl | shift, character_key(code::ctrl_caret)},
        {"KeyQ", "q", alt, extended_key(scan::alt_q)},
        {"KeyM", "m", alt, extended_key(scan::alt_m)},
        {"Digit1", "1", alt, extended_key(scan::alt_1)},
        {"Equal", "=", alt, extended_key(scan::alt_equals)},
        {"PrintScreen", "PrintScreen", ctrl, extended_key(scan::ctrl_print_screen)},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(std::string(c.code) + " " + std::string(c.key));
        const KeyEvent event = pressed(c.code, c.key, c.modifiers);
        EXPECT_TRUE(event.has_key());
        EXPECT_NE(event.kind, KeyEvent::Kind::refused);
        EXPECT_EQ(event.key, c.expected);
        // The modifiers are reported as held even where they have already chosen the key, as Shift
        // has in Shift+Tab.
        EXPECT_EQ(event.modifiers, c.modifiers);
    }
}

// Keys that reach the program through the special field, and keys that yield nothing at all. In
// both groups special is compared, so a dead key or F13 must not be mistaken for a key the watcher
// acts on.
TEST(BrowserKeys, KeysOfTheWatcherAndKeysWithoutAKey) {
    struct Case {
        std::string_view code, key;
        std::uint8_t modifiers;
        SpecialKey special;
        // Differs from modifiers in one row: Cancel from the Abort key arrives with none held and
        // is reported with Ctrl, which makes it the same event as Ctrl+Break.
        std::uint8_t reported_modifiers;
    };
    const Case cases[] = {
        {"Pause", "Pause", 0, SpecialKey::pause, 0},
        {"Pause", "Pause", ctrl, SpecialKey::pause, ctrl},  // Ctrl+Break
        {"Pause", "Cancel", ctrl, SpecialKey::pause, ctrl}, // as some systems name it
        {"Abort", "Cancel", 0, SpecialKey::pause, ctrl},    // with Ctrl implied
        {"ScrollLock", "ScrollLock", ctrl, SpecialKey::scroll_lock, ctrl},
        {"NumLock", "NumLock", ctrl, SpecialKey::num_lock, ctrl},
        {"CapsLock", "CapsLock", 0, SpecialKey::caps_lock, 0},
        {"PrintScreen", "PrintScreen", 0, SpecialKey::print_screen, 0},
        {"ShiftLeft", "Shift", shift, SpecialKey::shift, shift},
        {"ControlRight", "Control", ctrl, SpecialKey::ctrl, ctrl},
        {"AltLeft", "Alt", alt, SpecialKey::alt, alt},
        {"KeyE", "Dead", 0, SpecialKey::none, 0},
        {"", "Unidentified", 0, SpecialKey::none, 0},
        {"MetaLeft", "Meta", 0, SpecialKey::none, 0},
        {"F13", "F13", 0, SpecialKey::none, 0},
        {"KeyX", "x", ctrl, SpecialKey::none, ctrl}, // Ctrl+X is code 24, but Ctrl+; is nothing
        {"Semicolon", ";", ctrl, SpecialKey::none, ctrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::string(c.key));
        const KeyEvent event = pressed(c.code, c.key, c.modifiers);
        EXPECT_EQ(event.special, c.special);
        EXPECT_EQ(event.modifiers, c.reported_modifiers);
        // The one row that does carry a key: Ctrl+X is an ordinary control character, 'X' - 64 =
        // 24, with no special meaning. The others must have no key.
        if (c.code == "KeyX") {
            EXPECT_EQ(event.key, character_key(24));
        } else {
            EXPECT_FALSE(event.has_key());
        }
    }
}

// The action is carried over without changing what the key is: a released Pause is still
// SpecialKey::pause, which the watcher needs to recognise it.
TEST(BrowserKeys, ActionsAsReported) {
    EXPECT_EQ(browser_key_event({"KeyA", "a", 0, KeyAction::repeat}).action, KeyAction::repeat);
    const KeyEvent released = browser_key_event({"Pause", "Pause", ctrl, KeyAction::release});
    EXPECT_EQ(released.action, KeyAction::release);
    EXPECT_EQ(released.special, SpecialKey::pause);
}

// The page hands every event to the keyboard watcher: a browser reports the release and the
// repeats of Break, Pause and PrtSc apart from the press, and the watcher must see them as those
// keys, so that only the press is a request.
TEST(BrowserKeys, OnlyThePressOfBreakPauseOrPrtScIsARequest) {
    struct Case {
        std::string_view code, key;
        std::uint8_t modifiers;
        // True where the watcher must swallow the release and the repeats of the key; false where
        // it must hand them on. Scroll Lock and Num Lock belong to the first group with Ctrl held
        // and to the second without it.
        bool consumed_when_released;
    };
    const Case cases[] = {
        {"Pause", "Pause", 0, true},
        {"Pause", "Pause", ctrl, true},
        {"Abort", "Cancel", 0, true},
        {"PrintScreen", "PrintScreen", ctrl, true},
        {"PrintScreen", "PrintScreen", 0, true},
        {"ScrollLock", "ScrollLock", ctrl, true},
        {"NumLock", "NumLock", ctrl, true},
        {"ScrollLock", "ScrollLock", 0, false},
        {"NumLock", "NumLock", 0, false},
        {"KeyA", "a", 0, false},
        {"ControlLeft", "Control", ctrl, false},
    };
    // All flags off: the event is neither passed on nor turned into a request.
    constexpr WatchResult consumed{false, false, false, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.modifiers));
        // The press must have some effect, a request or a key passed on. Without this check a
        // watcher that swallowed everything would satisfy the consumed rows below.
        EXPECT_NE(watch_key(pressed(c.code, c.key, c.modifiers), false), consumed);
        for (KeyAction action : {KeyAction::release, KeyAction::repeat}) {
            const KeyEvent event = browser_key_event({c.code, c.key, c.modifiers, action});
            if (c.consumed_when_released) {
                EXPECT_EQ(watch_key(event, false), consumed) << "running";
                // The second argument tells the watcher that the program is paused. The release of
                // the key that began a pause arrives in that state, and taken as a request it
                // would end the pause at once.
                EXPECT_EQ(watch_key(event, true), consumed) << "paused";
            } else {
                EXPECT_TRUE(watch_key(event, false).passes_on);
            }
        }
    }
}

// The euro sign is a complete, valid character with no byte in the code page. It is therefore
// refused, which differs from no_key: a refusal is something the user is told of, a key without a
// key is silent.
TEST(BrowserKeys, ACharacterThatCodePage437LacksIsRefused) {
    const KeyEvent euro = pressed("KeyE", "\xE2\x82\xAC"); // €
    EXPECT_FALSE(euro.has_key());
    EXPECT_EQ(euro.kind, KeyEvent::Kind::refused);
    // Its release refuses nothing more: one key, one beep.
    const KeyEvent released = browser_key_event({"KeyE", "\xE2\x82\xAC", 0, KeyAction::release});
    EXPECT_EQ(released.kind, KeyEvent::Kind::no_key);
}

TEST(BrowserKeys, PastedTextAsTypedKeys) {
    std::vector<Key> keys;
    // A carriage return with its line feed gives one Enter, and either of them alone gives one
    // too. The control byte 01 leaves no event, so 7 is followed directly by the degree sign, and
    // the euro sign is refused.
    for (const KeyEvent& event : pasted_keys("4\r\n5\n\t6\r7\x01\xC2\xB0\xE2\x82\xAC")) {
        // A refused character has no key to compare, so a marker that no expected key uses takes
        // its place and keeps its position in the sequence.
        keys.push_back((event.kind == KeyEvent::Kind::refused) ? Key{0xFF, 0xFF} : event.key);
    }
    const std::vector<Key> expected = {character_key('4'),         character_key(code::enter),
                                       character_key('5'),         character_key(code::enter),
                                       character_key(code::tab),   character_key('6'),
                                       character_key(code::enter), character_key('7'),
                                       character_key(0xF8),        Key{0xFF, 0xFF}};
    EXPECT_EQ(keys, expected);
}

// As the terminal refuses them: a character cut short, or a surrogate's bytes (a lone surrogate
// as the page's script writes it); the byte that cuts one short is read afresh.
TEST(BrowserKeys, PastedBytesThatAreNoCharacterAreRefused) {
    // Kinds and keys are gathered apart because a refused event has no key. The two lists together
    // show where each refusal falls among the keys.
    std::vector<KeyEvent::Kind> kinds;
    std::vector<Key> keys;
    for (const KeyEvent& event : pasted_keys("a\xC3(\xED\xA0\x80\n")) {
        kinds.push_back(event.kind);
        if (event.has_key()) {
            keys.push_back(event.key);
        }
    }
    // C3 opens a two-byte character that the bracket cannot complete, so C3 is refused and the
    // bracket is typed. The three bytes ED A0 80 count as one refusal, not three.
    EXPECT_EQ(kinds, (std::vector<KeyEvent::Kind>{KeyEvent::Kind::key, KeyEvent::Kind::refused,
                                                  KeyEvent::Kind::key, KeyEvent::Kind::refused,
                                                  KeyEvent::Kind::key}));
    EXPECT_EQ(keys, (std::vector<Key>{character_key('a'), character_key('('),
                                      character_key(code::enter)}));
}

} // namespace
} // namespace talmeron

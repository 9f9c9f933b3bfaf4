// The keyboard watcher's table: for each key it watches, pressed, repeated and released, what it
// does while the program runs and while it is paused.
#include <array>

#include <gtest/gtest.h>

#include "console/keyboard_watcher.hpp"

namespace talmeron {
namespace {

// Short names for the modifier bits, which can be joined with | for a combination such as
// Ctrl+Alt.
constexpr std::uint8_t ctrl = modifier::ctrl, alt = modifier::alt, shift = modifier::shift;

// What the watcher does with one key: whether it goes on, and the requests it sets.
constexpr WatchResult goes_on{true, false, false, false};
// The key is swallowed and asks for nothing, so the program never learns of it.
constexpr WatchResult consumed{false, false, false, false};
// Swallowed as well, but leaves a break request; in the table it stands only in the running
// column.
constexpr WatchResult breaks{false, true, false, false};
constexpr WatchResult pauses{false, false, true, false}; // starts or ends a pause; consumed
// Ctrl+PrtSc while running: the echo request is set and the key still travels on to the program.
constexpr WatchResult echo_goes_on{true, false, false, true};
// Ctrl+PrtSc during a pause: the one press both switches the echo and ends the pause, and the key
// itself is swallowed.
constexpr WatchResult echo_ends_pause{false, false, true, true};

// The two answers expected for one event. Rows fill them in this order, so {breaks, pauses} means
// a break while running and the end of the pause while paused.
struct Columns {
    WatchResult running, paused;
};

// A press of a special key without a Key. The table test replaces the action later, so rows give
// the event only once.
KeyEvent watched(SpecialKey which, std::uint8_t modifiers = 0) {
    return KeyEvent::without_key(modifiers, which);
}

TEST(KeyboardWatcher, EveryWatchedKeyPressedRepeatedAndReleasedInBothColumns) {
    // One key with its expected answers for each of the three actions; the event's own action is a
    // placeholder that the loop below overrides.
    struct Row {
        const char* name;
        KeyEvent event;
        Columns press, repeat, release;
    };
    // The PC keyboard never reports Break, Pause or PrtSc released or repeated: only their press
    // is a request, whatever a terminal reports after it.
    constexpr Columns no_effect{consumed, consumed};
    // Three patterns recur. With {goes_on, consumed} the key reaches the program but cannot end a
    // pause, as with Ins, Alt and the lock keys. With {goes_on, pauses} it ends a pause, and for a
    // letter even the repeat and the release do so. With {goes_on, goes_on}, Ctrl and Shift pass
    // through in both states and leave the pause alone. Adding Alt to Ctrl+Pause, Ctrl+Scroll Lock
    // or Ctrl+Num Lock takes away their effect altogether.
    const Row rows[] = {
        {"Ctrl+Pause is Ctrl+Break",
         watched(SpecialKey::pause, ctrl),
         {breaks, pauses},
         no_effect,
         no_effect},
        {"Ctrl+Scroll Lock is Ctrl+Break",
         watched(SpecialKey::scroll_lock, ctrl),
         {breaks, pauses},
         no_effect,
         no_effect},
        {"Pause", watched(SpecialKey::pause), {pauses, consumed}, no_effect, no_effect},
        {"Ctrl+Num Lock is the pause key",
         watched(SpecialKey::num_lock, ctrl),
         {pauses, consumed},
         no_effect,
         no_effect},
        {"Ctrl+Alt+Pause", watched(SpecialKey::pause, ctrl | alt), no_effect, no_effect, no_effect},
        {"Ctrl+Alt+Scroll Lock", watched(SpecialKey::scroll_lock, ctrl | alt), no_effect, no_effect,
         no_effect},
        {"Ctrl+Alt+Num Lock", watched(SpecialKey::num_lock, ctrl | alt), no_effect, no_effect,
         no_effect},
        {"Ctrl+PrtSc",
         KeyEvent::for_key(extended_key(scan::ctrl_print_screen), ctrl, SpecialKey::print_screen),
         {echo_goes_on, echo_ends_pause},
         no_effect,
         no_effect},
        {"PrtSc alone", watched(SpecialKey::print_screen), {goes_on, pauses}, no_effect, no_effect},
        {"Alt+PrtSc (SysRq)",
         watched(SpecialKey::print_screen, alt),
         {goes_on, pauses},
         no_effect,
         no_effect},
        {"Ins",
         KeyEvent::for_key(extended_key(scan::insert)),
         {goes_on, consumed},
         {goes_on, consumed},
         {goes_on, consumed}},
        {"Ctrl+Ins",
         KeyEvent::for_key(extended_key(scan::ctrl_insert), ctrl),
         {goes_on, consumed},
         {goes_on, consumed},
         {goes_on, consumed}},
        {"Caps Lock",
         watched(SpecialKey::caps_lock),
         {goes_on, consumed},
         {goes_on, consumed},
         {goes_on, consumed}},
        {"Num Lock",
         watched(SpecialKey::num_lock),
         {goes_on, consumed},
         {goes_on, consumed},
         {goes_on, consumed}},
        {"Scroll Lock",
         watched(SpecialKey::scroll_lock),
         {goes_on, consumed},
         {goes_on, consumed},
         {goes_on, consumed}},
        {"Alt",
         watched(SpecialKey::alt),
         {goes_on, consumed},
         {goes_on, consumed},
         {goes_on, consumed}},
        {"Ctrl",
         watched(SpecialKey::ctrl),
         {goes_on, goes_on},
         {goes_on, goes_on},
         {goes_on, goes_on}},
        {"Shift",
         watched(SpecialKey::shift, shift),
         {goes_on, goes_on},
         {goes_on, goes_on},
         {goes_on, goes_on}},
        {"a letter",
         KeyEvent::for_key(character_key('a')),
         {goes_on, pauses},
         {goes_on, pauses},
         {goes_on, pauses}},
        {"Ctrl+C is an ordinary key",
         KeyEvent::for_key(character_key(code::ctrl_c), ctrl),
         {goes_on, pauses},
         {goes_on, pauses},
         {goes_on, pauses}},
        {"a key that puts nothing into the buffer",
         KeyEvent::without_key(alt),
         {goes_on, pauses},
         {goes_on, pauses},
         {goes_on, pauses}},
    };
    for (const Row& row : rows) {
        struct Action {
            KeyAction action;
            const char* name;
            Columns expected;
        };
        // Pairs each action with its own expectation, so every row is checked six times: three
        // actions in two columns.
        const std::array<Action, 3> by_action{{{KeyAction::press, "pressed", row.press},
                                               {KeyAction::repeat, "repeated", row.repeat},
                                               {KeyAction::release, "released", row.release}}};
        for (const auto& [action, action_name, expected] : by_action) {
            // Names the row and the action in the failure message of both expectations below,
            // which say only running or paused.
            SCOPED_TRACE(std::string(row.name) + " " + action_name);
            // The row is const, so the changed action goes into a new event and the next round
            // starts again from the row's own event.
            const KeyEvent event = row.event.with_action(action);
            EXPECT_EQ(watch_key(event, false), expected.running) << "running";
            EXPECT_EQ(watch_key(event, true), expected.paused) << "paused";
        }
    }
}

TEST(KeyboardWatcher, ApplyingSetsTheRequestedFlagsOnly) {
    // One state serves all three calls and is not reset between them, so each check also shows
    // which flags the earlier calls left alone.
    RunState state;
    // The return value tells whether the key goes on: true for the echo request, false for the
    // break and pause requests below.
    EXPECT_TRUE(apply_watch(echo_goes_on, state));
    EXPECT_TRUE(state.echo_pending);
    EXPECT_FALSE(state.pause_pending);
    EXPECT_FALSE(state.break_pending);
    // Only the break flag may change here. That pause_pending is still false afterwards is what
    // gives the pauses call below its meaning.
    EXPECT_FALSE(apply_watch(breaks, state));
    EXPECT_TRUE(state.break_pending);
    EXPECT_FALSE(state.pause_pending);
    EXPECT_FALSE(apply_watch(pauses, state));
    EXPECT_TRUE(state.pause_pending);
    EXPECT_FALSE(state.paused); // only check_break changes it
}

TEST(KeyboardWatcher, WhatAKeyEventComesTo) {
    // The three things receive_key reports: whether the event made a request, whether to beep, and
    // the key to hand on, which is empty when there is none.
    struct Case {
        const char* name;
        KeyEvent event;
        bool requested, beep;
        std::optional<Key> key;
    };
    // A request and a key do not exclude each other: Ctrl+Break gives a request alone, Ctrl+PrtSc
    // gives both. A release yields no key although watch_key lets it go on, and a refused
    // character yields only the beep.
    const Case cases[] = {
        {"a typed character", KeyEvent::for_key(character_key('5')), false, false,
         character_key('5')},
        {"its release", KeyEvent::for_key(character_key('5')).with_action(KeyAction::release),
         false, false, std::nullopt},
        {"a character code page 437 lacks", KeyEvent::refused_character(), false, true,
         std::nullopt},
        {"a lone Shift", watched(SpecialKey::shift, shift), false, false, std::nullopt},
        {"Ctrl+Break", watched(SpecialKey::pause, ctrl), true, false, std::nullopt},
        {"Ctrl+PrtSc goes on as its key",
         KeyEvent::for_key(extended_key(scan::ctrl_print_screen), ctrl, SpecialKey::print_screen),
         true, false, extended_key(scan::ctrl_print_screen)},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps the request that Ctrl+Break leaves behind out of the
        // next case.
        RunState state;
        const KeyArrival arrival = receive_key(c.event, state);
        EXPECT_EQ(arrival.requested, c.requested) << c.name;
        EXPECT_EQ(arrival.beep, c.beep) << c.name;
        EXPECT_EQ(arrival.key, c.key) << c.name;
    }
}

} // namespace
} // namespace talmeron

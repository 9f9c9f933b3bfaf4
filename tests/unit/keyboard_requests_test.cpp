/*
 * Runs key events through watch_key, apply_watch and check_break, the three steps between a key
 * press and a paused, echoing or interrupted program. watch_key turns an event and the paused flag
 * into a WatchResult, apply_watch stores its requests as pending flags in RunState, and
 * check_break later acts on those flags. The first test covers watch_key alone with a table. The
 * others share a fixture and set the flags by hand or through apply_watch before they call
 * check_break.
 */
#include <gtest/gtest.h>

#include "console/check_break.hpp"
#include "console/keyboard_watcher.hpp"
#include "core/program_end.hpp"
#include "fake_device.hpp"

namespace talmeron {
namespace {

// Builds an event that names a special key and modifiers but carries no Key, as for Pause or a
// lone Shift.
KeyEvent special(SpecialKey which, std::uint8_t modifiers = 0,
                 KeyAction action = KeyAction::press) {
    return KeyEvent::without_key(modifiers, which).with_action(action);
}

// Builds an event that carries a Key and is given no modifiers, so Ctrl+C appears below simply as
// character code 3.
KeyEvent key(Key k, KeyAction action = KeyAction::press) {
    return KeyEvent::for_key(k).with_action(action);
}

TEST(KeyboardWatcher, BothColumnsOfTheTable) {
    using M = std::uint8_t;
    const M ctrl = modifier::ctrl, alt = modifier::alt;
    // Carries both a Key and a special key, which is why the watcher can ask for echo and still
    // pass the key on while the program runs.
    const KeyEvent ctrl_print = KeyEvent::for_key(extended_key(scan::ctrl_print_screen), ctrl,
                                                  SpecialKey::print_screen);
    struct Case {
        const char* name;
        KeyEvent event;
        WatchResult running; // passes_on, break, pause, echo
        // Same field order as running. A pause request in this column ends the pause, so
        // Ctrl+Pause gives break when running but pause when paused.
        WatchResult paused;
    };
    const Case cases[] = {
        {"Ctrl+Pause is Ctrl+Break",
         special(SpecialKey::pause, ctrl),
         {false, true, false, false},
         {false, false, true, false}},
        {"Ctrl+Scroll Lock is Ctrl+Break",
         special(SpecialKey::scroll_lock, ctrl),
         {false, true, false, false},
         {false, false, true, false}},
        {"Pause",
         special(SpecialKey::pause),
         {false, false, true, false},
         {false, false, false, false}},
        {"Ctrl+Num Lock is the pause key",
         special(SpecialKey::num_lock, ctrl),
         {false, false, true, false},
         {false, false, false, false}},
        {"Ctrl+Alt+Pause",
         special(SpecialKey::pause, M(ctrl | alt)),
         {false, false, false, false},
         {false, false, false, false}},
        {"Ctrl+Alt+Num Lock",
         special(SpecialKey::num_lock, M(ctrl | alt)),
         {false, false, false, false},
         {false, false, false, false}},
        {"Ctrl+PrtSc", ctrl_print, {true, false, false, true}, {false, false, true, true}},
        {"Ins",
         key(extended_key(scan::insert)),
         {true, false, false, false},
         {false, false, false, false}},
        {"Ins released",
         key(extended_key(scan::insert), KeyAction::release),
         {true, false, false, false},
         {false, false, false, false}},
        {"Caps Lock",
         special(SpecialKey::caps_lock),
         {true, false, false, false},
         {false, false, false, false}},
        {"Num Lock",
         special(SpecialKey::num_lock),
         {true, false, false, false},
         {false, false, false, false}},
        {"Scroll Lock",
         special(SpecialKey::scroll_lock),
         {true, false, false, false},
         {false, false, false, false}},
        {"Alt",
         special(SpecialKey::alt),
         {true, false, false, false},
         {false, false, false, false}},
        {"Ctrl",
         special(SpecialKey::ctrl),
         {true, false, false, false},
         {true, false, false, false}},
        {"Shift released",
         special(SpecialKey::shift, 0, KeyAction::release),
         {true, false, false, false},
         {true, false, false, false}},
        {"a letter",
         key(character_key('a')),
         {true, false, false, false},
         {false, false, true, false}},
        {"a letter released",
         key(character_key('a'), KeyAction::release),
         {true, false, false, false},
         {false, false, true, false}},
        {"Ctrl+C is an ordinary key",
         key(character_key(3)),
         {true, false, false, false},
         {false, false, true, false}},
        {"PrtSc alone",
         special(SpecialKey::print_screen),
         {true, false, false, false},
         {false, false, true, false}},
    };
    // watch_key gets the paused state as an argument, so one event can be checked in both columns
    // without setting up a RunState.
    for (const auto& c : cases) {
        EXPECT_EQ(watch_key(c.event, false), c.running) << c.name << ", running";
        EXPECT_EQ(watch_key(c.event, true), c.paused) << c.name << ", paused";
    }
}

// GoogleTest builds a new fixture for each TEST_F, so no pending flag or echo setting carries over
// from one test to the next.
struct CheckBreakFixture : ::testing::Test {
    RunState state;
    testing::FakeDevice device;
    bool printer_echo = false;
};

// A default RunState must hold no request; check_break then leaves both the pause state and the
// echo setting as they were.
TEST_F(CheckBreakFixture, NothingPendingReturnsAtOnce) {
    check_break(state, device, printer_echo);
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(printer_echo);
}

TEST_F(CheckBreakFixture, EchoBeforePauseBeforeBreak) {
    // Echo and pause and break together: echo switches, the pause starts, the break ends it and
    // interrupts.
    state.echo_pending = true;
    state.pause_pending = true;
    state.break_pending = true;
    // The exception must come last: the echo switch and the end of the pause have to be done
    // already when it leaves check_break.
    EXPECT_THROW(check_break(state, device, printer_echo), ProgramInterrupted);
    EXPECT_TRUE(printer_echo);
    EXPECT_FALSE(state.paused);
    // All three requests are used up despite the exception, so a later check_break would not act
    // on them again.
    EXPECT_FALSE(state.echo_pending);
    EXPECT_FALSE(state.pause_pending);
    EXPECT_FALSE(state.break_pending);
}

TEST_F(CheckBreakFixture, APauseHoldsUntilTheNextPauseRequest) {
    state.pause_pending = true;
    int waits = 0;
    // check_break calls this handler each time it waits during the pause. The third call sets the
    // flag, and the count must stay at 3 because the pause ends without another wait.
    device.on_wait = [&] {
        if (++waits == 3) {
            state.pause_pending = true; // the key that ends the pause
        }
    };
    check_break(state, device, printer_echo);
    EXPECT_EQ(waits, 3);
    EXPECT_FALSE(state.paused);
}

TEST_F(CheckBreakFixture, CtrlBreakDuringAPauseEndsItWithoutABreak) {
    // Starts in the middle of a pause, so the next pause request ends it instead of starting one.
    // The literal true given to watch_key has to agree with this flag.
    state.paused = true;
    // The watcher turns Ctrl+Break during a pause into a pause request.
    EXPECT_TRUE(apply_watch(watch_key(special(SpecialKey::pause, modifier::ctrl), true), state) ==
                false);
    // Returns normally: only pause_pending was set, so an interrupt here would escape and fail the
    // test.
    check_break(state, device, printer_echo);
    EXPECT_FALSE(state.paused);
    // A second Ctrl+Break breaks.
    apply_watch(watch_key(special(SpecialKey::pause, modifier::ctrl), false), state);
    // With the pause over, watch_key was told false, so the same key now sets break_pending and
    // check_break throws.
    EXPECT_THROW(check_break(state, device, printer_echo), ProgramInterrupted);
}

} // namespace
} // namespace talmeron

// check_break taking the keyboard watcher's requests: the order echo, pause, break; the pause
// that holds the program; Ctrl+Break during a pause.
#include <gtest/gtest.h>

#include "console/check_break.hpp"
#include "console/keyboard_watcher.hpp"
#include "core/program_end.hpp"
#include "fake_device.hpp"

namespace talmeron {
namespace {

struct CheckBreakFixture : ::testing::Test {
    RunState state;
    testing::FakeDevice device;
    bool printer_echo = false;
};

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
    EXPECT_THROW(check_break(state, device, printer_echo), ProgramInterrupted);
    EXPECT_TRUE(printer_echo);
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(state.echo_pending);
    EXPECT_FALSE(state.pause_pending);
    EXPECT_FALSE(state.break_pending);
}

TEST_F(CheckBreakFixture, APauseHoldsUntilTheNextPauseRequest) {
    state.pause_pending = true;
    int waits = 0;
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
    const KeyEvent ctrl_break = KeyEvent::without_key(modifier::ctrl, SpecialKey::pause);
    state.paused = true;
    // The watcher turns Ctrl+Break during a pause into a pause request.
    EXPECT_FALSE(apply_watch(watch_key(ctrl_break, true), state));
    check_break(state, device, printer_echo);
    EXPECT_FALSE(state.paused);
    // Its release, with Ctrl still held, is no second request.
    apply_watch(watch_key(ctrl_break.with_action(KeyAction::release), false), state);
    check_break(state, device, printer_echo);
    // A second Ctrl+Break breaks.
    apply_watch(watch_key(ctrl_break, false), state);
    EXPECT_THROW(check_break(state, device, printer_echo), ProgramInterrupted);
}

} // namespace
} // namespace talmeron

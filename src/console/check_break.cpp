/*
 * Consumes a RunState's request flags one by one, looping until nothing is pending and the pause
 * is off, so a paused caller is held here while echo, pause and break requests still get through.
 */
#include "console/check_break.hpp"

#include "core/program_end.hpp"

namespace talmeron {

namespace {

// The plain load spares an idle flag the exchange, which tests and clears in one step; a request
// raised twice before it counts once.
bool take(std::atomic<bool>& request) {
    return request.load(std::memory_order_relaxed) &&
           request.exchange(false, std::memory_order_acquire);
}

} // namespace

void check_break(RunState& state, ConsoleDevice& device, bool& printer_echo) {
    if (!state.echo_pending.load(std::memory_order_relaxed) &&
        !state.pause_pending.load(std::memory_order_relaxed) &&
        !state.break_pending.load(std::memory_order_relaxed) &&
        !state.paused.load(std::memory_order_relaxed)) {
        return;
    }
    for (;;) {
        if (take(state.echo_pending)) {
            printer_echo = !printer_echo;
        } else if (take(state.pause_pending)) {
            state.paused.store(!state.paused.load(std::memory_order_relaxed),
                               std::memory_order_release);
        } else if (take(state.break_pending)) {
            state.paused.store(false, std::memory_order_release);
            interrupt_program();
        } else if (state.paused.load(std::memory_order_relaxed)) {
            if (device.keyboard_closed()) {
                end_program(); // the terminal hung up: as at the end of a redirected input
            }
            // Bounded, so that a closed keyboard is noticed without a request.
            device.wait_for_request(std::chrono::milliseconds(100));
        } else {
            return;
        }
    }
}

} // namespace talmeron

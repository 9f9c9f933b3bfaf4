// The keyboard requests: set by the keyboard watcher on the keyboard's side, taken by check_break
// on the program's thread. Each flag is set on one side and cleared on the other, so no lock is
// needed.
#pragma once

#include <atomic>

namespace talmeron {

struct RunState {
    std::atomic<bool> break_pending{false};
    std::atomic<bool> pause_pending{false};
    std::atomic<bool> echo_pending{false};
    // Changed by check_break only; the watcher reads it to choose its column.
    std::atomic<bool> paused{false};
};

} // namespace talmeron

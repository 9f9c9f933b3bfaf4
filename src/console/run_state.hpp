// The process-wide run flags: the failure being reported and the keyboard requests that the
// keyboard watcher sets on its own thread and check_break takes on the program's thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace talmeron {

struct RunState {
    std::uint16_t failure_code = 0;

    // Each flag is set on one side and cleared on the other, so no lock is needed.
    std::atomic<bool> break_pending{false};
    std::atomic<bool> pause_pending{false};
    std::atomic<bool> echo_pending{false};
    // Changed by check_break only; the watcher reads it to choose its column.
    std::atomic<bool> paused{false};
    bool printer_echo = false;
};

} // namespace talmeron

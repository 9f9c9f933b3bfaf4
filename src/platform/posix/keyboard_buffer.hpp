// The keyboard buffer between the input thread, which fills it, and the program's thread, which
// takes keys off it. What it cannot take is dropped, so the input thread never waits on it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "console/key.hpp"
#include "console/keyboard_buffer_capacity.hpp"

namespace talmeron {

class KeyboardBuffer {
public:
    explicit KeyboardBuffer(std::size_t capacity = keyboard_buffer_capacity)
        : capacity_(capacity) {}

    // A decoded run of keys at once, so that the program's thread sees a paste as typed ahead;
    // returns how many did not fit, to be refused with a beep.
    std::size_t push_all(const std::vector<Key>& keys);
    std::optional<Key> take();
    // Until a key waits, notify() is called or the limit passes.
    void wait(std::chrono::milliseconds limit);
    // Until notify() is called or the limit passes, whatever keys wait: a pause holds the program
    // still with keys typed before it in the buffer.
    void wait_for_notice(std::chrono::milliseconds limit);
    // Wakes the program's thread for something other than a key: a request, a repaint.
    void notify();
    void close();

private:
    std::mutex mutex_;
    std::condition_variable readable_;
    std::deque<Key> keys_;
    std::size_t capacity_;
    bool notified_ = false;
    bool closed_ = false;
};

} // namespace talmeron

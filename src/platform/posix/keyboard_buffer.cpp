/*
 * Hands keys between threads through a bounded queue, one mutex guarding it and both flags.
 * Waiting removes no key; take() does, without blocking. Closing is permanent: it ends waits and
 * refuses new keys, but queued ones can still be taken.
 */
#include "platform/posix/keyboard_buffer.hpp"

#include <algorithm>

namespace talmeron {

std::size_t KeyboardBuffer::push_all(const std::vector<Key>& keys) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return 0; // the program has stopped reading: nothing to beep for
    }
    // Cannot wrap, since keys_ grows only here; with room for 2, a run of 5 keeps its first 2 and
    // returns 3.
    const std::size_t taken = std::min(keys.size(), capacity_ - keys_.size());
    keys_.insert(keys_.end(), keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(taken));
    if (taken > 0) {
        readable_.notify_one();
    }
    return keys.size() - taken;
}

std::optional<Key> KeyboardBuffer::take() {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) {
        return std::nullopt;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyboardBuffer::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    readable_.wait_for(lock, limit, [this] { return notified_ || closed_ || !keys_.empty(); });
    // A flag, not a count: several notices before a wait end only that one.
    notified_ = false;
}

void KeyboardBuffer::wait_for_notice(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // A pushed key also signals readable_, but this condition ignores it and sleeps on.
    readable_.wait_for(lock, limit, [this] { return notified_ || closed_; });
    notified_ = false;
}

void KeyboardBuffer::notify() {
    std::lock_guard lock(mutex_);
    notified_ = true;
    readable_.notify_one();
}

void KeyboardBuffer::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    readable_.notify_all();
}

} // namespace talmeron

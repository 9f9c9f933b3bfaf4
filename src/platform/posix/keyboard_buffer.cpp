#include "platform/posix/keyboard_buffer.hpp"

namespace talmeron {

bool KeyboardBuffer::push_all(const std::vector<Key>& keys) {
    std::size_t next = 0;
    while (next < keys.size()) {
        std::unique_lock lock(mutex_);
        writable_.wait(lock, [this] { return closed_ || keys_.size() < capacity_; });
        if (closed_) {
            return false;
        }
        while (next < keys.size() && keys_.size() < capacity_) {
            keys_.push_back(keys[next++]);
        }
        readable_.notify_one();
    }
    return true;
}

std::optional<Key> KeyboardBuffer::take() {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) {
        return std::nullopt;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    writable_.notify_one();
    return key;
}

void KeyboardBuffer::wait(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    readable_.wait_for(lock, limit, [this] { return notified_ || closed_ || !keys_.empty(); });
    notified_ = false;
}

void KeyboardBuffer::wait_for_notice(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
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
    writable_.notify_all();
}

} // namespace talmeron

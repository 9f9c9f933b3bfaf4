// A thread whose stack is taken first and which starts later: a process without room for the
// stack finds out where the stack is taken, while the start itself (a system call that costs a
// new process some 50 us) can wait until there is time for it.
#pragma once

#include <cstddef>
#include <functional>
#include <pthread.h>

namespace talmeron {

class ReservedThread {
public:
    ReservedThread() = default;
    // Unmaps the stack; a thread that was started must have been joined.
    ~ReservedThread();
    ReservedThread(const ReservedThread&) = delete;
    ReservedThread& operator=(const ReservedThread&) = delete;

    // A stack as large as a thread's own by default (the stack limit), with its guard page;
    // throws std::bad_alloc when there is no room for it.
    void reserve();
    bool reserved() const { return stack_ != nullptr; }
    // `run` on the reserved stack; throws std::bad_alloc when the system has no thread for it.
    void start(std::function<void()> run);
    bool joinable() const { return started_; }
    void join();

private:
    static void* run_thread(void* self);

    void* stack_ = nullptr; // the guard page first
    std::size_t guard_size_ = 0;
    std::size_t stack_size_ = 0;
    std::function<void()> run_;
    pthread_t thread_{};
    bool started_ = false;
};

} // namespace talmeron

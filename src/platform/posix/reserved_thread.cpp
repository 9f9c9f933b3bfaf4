/*
 * Maps a stack above an inaccessible guard area, then runs a callable on it in a pthread. The
 * order is reserve(), start(), join(), destruction, as the thread lives on the mapping and reads
 * this object.
 */
#include "platform/posix/reserved_thread.hpp"

#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace talmeron {

ReservedThread::~ReservedThread() {
    if (stack_ != nullptr) {
        munmap(stack_, guard_size_ + stack_size_);
    }
}

void ReservedThread::reserve() {
    // The C library's own sizes for a thread started without attributes.
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) != 0) {
        throw std::bad_alloc();
    }
    pthread_attr_getstacksize(&defaults, &stack_size_);
    pthread_attr_getguardsize(&defaults, &guard_size_);
    pthread_attr_destroy(&defaults);
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages, as mprotect below needs a page-aligned start: with 4096-byte
    // pages, 5000 becomes 8192.
    guard_size_ = (guard_size_ + page - 1) / page * page;
    void* mapped = mmap(nullptr, guard_size_ + stack_size_, PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (mprotect(static_cast<char*>(mapped) + guard_size_, stack_size_, PROT_READ | PROT_WRITE) !=
        0) {
        munmap(mapped, guard_size_ + stack_size_);
        throw std::bad_alloc();
    }
    // Set last, so a first reserve() that fails leaves reserved() false and the destructor nothing
    // to unmap.
    stack_ = mapped;
}

void ReservedThread::start(std::function<void()> run) {
    // Stored before the thread exists, which may call it at once.
    run_ = std::move(run);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Pthreads adds no guard to a caller's stack, so the mapping brings its own.
    pthread_attr_setstack(&attributes, static_cast<char*>(stack_) + guard_size_, stack_size_);
    const int started = pthread_create(&thread_, &attributes, run_thread, this);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        throw std::bad_alloc();
    }
    started_ = true;
}

void ReservedThread::join() {
    pthread_join(thread_, nullptr);
    started_ = false;
}

void* ReservedThread::run_thread(void* self) {
    static_cast<ReservedThread*>(self)->run_();
    return nullptr;
}

} // namespace talmeron

/*
 * Joins the page's keyboard, screen and printer panel to the console. Events enter through
 * deliver, pass through receive_key and wait in keys_ until take_key removes them, oldest first.
 * Both present and wait_for_key refresh the indicators, so a changed pause or echo shows at the
 * next draw or wait.
 */
#include "platform/web/web_device.hpp"

#include "console/keyboard_buffer_capacity.hpp"
#include "console/keyboard_watcher.hpp"
#include "platform/web/web_page_calls.hpp"

namespace talmeron {

namespace {

const char* shape_name(CursorShape shape) {
    switch (shape) {
    case CursorShape::underline:
        return "underline";
    case CursorShape::half_block:
        return "half";
    case CursorShape::hidden:
        break;
    }
    return "hidden";
}

} // namespace

void WebDevice::deliver(const KeyEvent& event) {
    // Read before receive_key, which may set the flag, so that only a change from clear to pending
    // counts as a new request.
    const bool echo_was_pending = run_state_.echo_pending.load();
    const KeyArrival arrival = receive_key(event, run_state_);
    if (!echo_was_pending && run_state_.echo_pending.load()) {
        echo_requested_ = true;
    }
    if (arrival.beep) {
        beep();
    }
    if (arrival.key) {
        if (keys_.size() < keyboard_buffer_capacity) {
            keys_.push_back(*arrival.key);
        } else {
            // A full buffer drops the new key and keeps the older ones; the beep tells the user.
            beep();
        }
    }
    // A request wakes the program even when it brought no key.
    if (arrival.requested || !keys_.empty()) {
        page::wake();
    }
}

std::optional<Key> WebDevice::take_key() {
    if (keys_.empty()) {
        return std::nullopt;
    }
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void WebDevice::wait_for_key(std::chrono::milliseconds limit) {
    tell_indicators();
    page::wait(static_cast<int>(limit.count()));
}

void WebDevice::tell_indicators() {
    // A request noted by deliver and since cleared flips echoing_ once: off becomes on, and the
    // next one turns it off again.
    if (echo_requested_ && !run_state_.echo_pending.load()) {
        echo_requested_ = false;
        echoing_ = !echoing_;
    }
    const bool paused = run_state_.paused.load();
    if (paused != told_paused_ || echoing_ != told_echoing_) {
        told_paused_ = paused;
        told_echoing_ = echoing_;
        page::indicators(paused, echoing_);
    }
}

void WebDevice::beep() {
    page::beep();
}

void WebDevice::print(std::string_view bytes, const FailureSite&) {
    page::print(bytes);
}

void WebDevice::present(const ScreenModel& screen) {
    tell_indicators();
    page::present(screen.cells().data(), screen.width(), screen.height(), screen.row(),
                  screen.column(), shape_name(screen.cursor_shape()));
}

} // namespace talmeron

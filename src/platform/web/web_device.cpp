#include "platform/web/web_device.hpp"

#include <emscripten.h>

#include "console/keyboard_watcher.hpp"

namespace talmeron {

namespace {

// The page's side, in page.js.
EM_JS(void, page_present,
      (const std::uint8_t* cells, int width, int height, int row, int column, int shape),
      { Module.talmeronPage.present(cells, width, height, row, column, shape); });
EM_JS(void, page_beep, (), { Module.talmeronPage.beep(); });
EM_JS(void, page_print, (const char* bytes, int length),
      { Module.talmeronPage.print(bytes, length); });
// Hands control back to the browser until the page wakes the program or the limit passes.
EM_ASYNC_JS(void, page_wait, (int limit_ms), { await Module.talmeronPage.sleep(limit_ms); });
EM_JS(void, page_wake, (), { Module.talmeronPage.wake(); });
EM_JS(void, page_indicators, (int paused, int echoing),
      { Module.talmeronPage.indicators(paused, echoing); });

int shape_number(CursorShape shape) {
    switch (shape) {
    case CursorShape::underline:
        return 1;
    case CursorShape::half_block:
        return 2;
    case CursorShape::hidden:
        break;
    }
    return 0;
}

} // namespace

void WebDevice::deliver(const KeyEvent& event) {
    const bool echo_was_pending = run_state_.echo_pending.load();
    const KeyArrival arrival = receive_key(event, run_state_);
    if (!echo_was_pending && run_state_.echo_pending.load()) {
        echo_requested_ = true;
    }
    if (arrival.beep) {
        beep();
    }
    if (arrival.key) {
        if (keys_.size() < buffer_limit) {
            keys_.push_back(*arrival.key);
        } else {
            beep();
        }
    }
    if (arrival.requested || !keys_.empty()) {
        page_wake();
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
    page_wait(static_cast<int>(limit.count()));
}

void WebDevice::tell_indicators() {
    if (echo_requested_ && !run_state_.echo_pending.load()) {
        echo_requested_ = false;
        echoing_ = !echoing_;
    }
    const bool paused = run_state_.paused.load();
    if (paused != told_paused_ || echoing_ != told_echoing_) {
        told_paused_ = paused;
        told_echoing_ = echoing_;
        page_indicators(paused, echoing_);
    }
}

void WebDevice::beep() {
    page_beep();
}

void WebDevice::print(std::string_view bytes, const FailureSite&) {
    page_print(bytes.data(), static_cast<int>(bytes.size()));
}

void WebDevice::present(const ScreenModel& screen) {
    tell_indicators();
    page_present(screen.cells().data(), screen.width(), screen.height(), screen.row(),
                 screen.column(), shape_number(screen.cursor_shape()));
}

} // namespace talmeron

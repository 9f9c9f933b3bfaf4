// The keyboard watcher sees every key press and release before the keyboard buffer does; it only
// turns Ctrl+Break, the pause key and Ctrl+PrtSc into requests and decides whether a key goes on
// into the buffer. Only the press of Break, Pause or PrtSc counts: a release or a repeat of one of
// them is consumed with no effect. It runs on the input thread and reads `paused`, never changes
// it.
#pragma once

#include <optional>

#include "console/key_event.hpp"
#include "console/run_state.hpp"

namespace talmeron {

struct WatchResult {
    bool passes_on = true; // the key goes on toward the keyboard buffer
    bool request_break = false;
    bool request_pause = false;
    bool request_echo = false;
    friend bool operator==(const WatchResult&, const WatchResult&) = default;
};

WatchResult watch_key(const KeyEvent& event, bool paused);

// Applies the result to the run state's request flags; true when the key goes on.
bool apply_watch(const WatchResult& result, RunState& state);

// What a key event comes to once the watcher has seen it and its requests are set: whether it
// asked for something, whether it beeps (a typed character that code page 437 lacks), and the
// key that goes into the keyboard buffer, if any. Every platform takes its keys through here.
struct KeyArrival {
    bool requested = false;
    bool beep = false;
    std::optional<Key> key;
};
KeyArrival receive_key(const KeyEvent& event, RunState& state);

} // namespace talmeron

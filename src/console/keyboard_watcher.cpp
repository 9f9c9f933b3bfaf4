#include "console/keyboard_watcher.hpp"

namespace talmeron {

namespace {

enum class Watched {
    ctrl_break,
    pause,
    with_alt, // Ctrl+Break or the pause key with Alt held as well
    ctrl_print_screen,
    print_screen, // without Ctrl: any other key, but for its release
    insert_or_lock_or_alt,
    ctrl_or_shift,
    other,
};

// Break, Pause and PrtSc: their press is the request. The PC keyboard never reports their
// release as such (the Pause key sends its make and break codes together) and they do not
// repeat, so a release or a repeat that a terminal reports is no key at all.
bool press_only(Watched watched) {
    switch (watched) {
    case Watched::ctrl_break:
    case Watched::pause:
    case Watched::with_alt:
    case Watched::ctrl_print_screen:
    case Watched::print_screen:
        return true;
    case Watched::insert_or_lock_or_alt:
    case Watched::ctrl_or_shift:
    case Watched::other:
        return false;
    }
    return false;
}

Watched classify(const KeyEvent& event) {
    const bool ctrl = (event.modifiers & modifier::ctrl) != 0;
    const bool alt = (event.modifiers & modifier::alt) != 0;
    switch (event.special) {
    case SpecialKey::pause:
        // The Pause key is the pause key; with Ctrl it is Break.
        return alt ? Watched::with_alt : ctrl ? Watched::ctrl_break : Watched::pause;
    case SpecialKey::scroll_lock:
        if (ctrl) {
            return alt ? Watched::with_alt : Watched::ctrl_break;
        }
        return Watched::insert_or_lock_or_alt;
    case SpecialKey::num_lock:
        if (ctrl) {
            return alt ? Watched::with_alt : Watched::pause;
        }
        return Watched::insert_or_lock_or_alt;
    case SpecialKey::print_screen:
        return ctrl ? Watched::ctrl_print_screen : Watched::print_screen;
    case SpecialKey::caps_lock:
    case SpecialKey::alt:
        return Watched::insert_or_lock_or_alt;
    case SpecialKey::ctrl:
    case SpecialKey::shift:
        return Watched::ctrl_or_shift;
    case SpecialKey::none:
        break;
    }
    if (event.has_key() && !event.key.has_character() &&
        (event.key.scan == scan::insert || event.key.scan == scan::ctrl_insert ||
         event.key.scan == scan::alt_insert)) {
        return Watched::insert_or_lock_or_alt;
    }
    if (event.key == extended_key(scan::ctrl_print_screen)) {
        return Watched::ctrl_print_screen;
    }
    return Watched::other;
}

} // namespace

WatchResult watch_key(const KeyEvent& event, bool paused) {
    WatchResult result;
    const Watched watched = classify(event);
    if (event.action != KeyAction::press && press_only(watched)) {
        result.passes_on = false;
        return result;
    }
    switch (watched) {
    case Watched::ctrl_break:
        result.passes_on = false;
        (paused ? result.request_pause : result.request_break) = true;
        break;
    case Watched::pause:
        result.passes_on = false;
        result.request_pause = !paused;
        break;
    case Watched::with_alt:
        result.passes_on = false;
        break;
    case Watched::ctrl_print_screen:
        result.request_echo = true;
        result.request_pause = paused;
        result.passes_on = !paused;
        break;
    case Watched::insert_or_lock_or_alt:
        result.passes_on = !paused;
        break;
    case Watched::ctrl_or_shift:
        break;
    case Watched::print_screen:
    case Watched::other:
        result.request_pause = paused;
        result.passes_on = !paused;
        break;
    }
    return result;
}

bool apply_watch(const WatchResult& result, RunState& state) {
    if (result.request_echo) {
        state.echo_pending.store(true, std::memory_order_release);
    }
    if (result.request_pause) {
        state.pause_pending.store(true, std::memory_order_release);
    }
    if (result.request_break) {
        state.break_pending.store(true, std::memory_order_release);
    }
    return result.passes_on;
}

KeyArrival receive_key(const KeyEvent& event, RunState& state) {
    const WatchResult watched = watch_key(event, state.paused.load());
    KeyArrival arrival;
    arrival.requested = watched.request_break || watched.request_pause || watched.request_echo;
    if (apply_watch(watched, state)) {
        if (event.kind == KeyEvent::Kind::refused) {
            arrival.beep = true;
        } else if (event.has_key() && event.action != KeyAction::release) {
            arrival.key = event.key;
        }
    }
    return arrival;
}

} // namespace talmeron

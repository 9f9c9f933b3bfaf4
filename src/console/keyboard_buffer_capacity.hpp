// How many keys a keyboard buffer holds, on every platform: more than a person types or pastes in
// one go. A key that finds the buffer full is dropped with a beep rather than waited for, so the
// side that fills it never stops: the keyboard watcher goes on seeing every key, and Ctrl+Break
// still reaches the program while it is held (a printer that is not ready) with the buffer full.
#pragma once

#include <cstddef>

namespace talmeron {

inline constexpr std::size_t keyboard_buffer_capacity = 1 << 16;

} // namespace talmeron

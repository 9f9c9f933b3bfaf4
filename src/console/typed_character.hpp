// A typed character as the PC keyboard gives it, on every platform.
#pragma once

#include "console/key_event.hpp"

namespace talmeron {

// ASCII as its own key, a character beyond it by its code page 437 code, refused (a beep) where
// code page 437 has no such character.
KeyEvent typed_character(char32_t c);

} // namespace talmeron

// The key map: what each token of the terminal's byte syntax is on the PC keyboard. It knows the
// encodings of xterm, VT220, rxvt, the Linux console, tmux and the kitty keyboard protocol; the
// keys the PC keyboard gives for each key and modifier come from the console's pc_keyboard.
#pragma once

#include <vector>

#include "console/key_event.hpp"
#include "terminal/key_syntax.hpp"

namespace talmeron {

// Adds the key events of a token to `out`: one for each character of a text, at most one for any
// other token; a token that is no key at all (an unknown sequence, the start or end of a paste)
// adds nothing.
void append_key(const KeyToken& token, std::vector<KeyEvent>& out);

} // namespace talmeron

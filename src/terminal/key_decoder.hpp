// Terminal input bytes to PC keys. Pure: bytes in, key events out; the caller supplies the
// time-out that tells a lone Esc from the start of a sequence. The byte syntax reads the bytes
// into tokens, the key map gives each token its key.
#pragma once

#include <string_view>
#include <vector>

#include "console/key_event.hpp"
#include "terminal/key_syntax.hpp"

namespace talmeron {

class KeyDecoder {
public:
    // utf8_input: typed characters arrive as UTF-8; otherwise a byte with the eighth bit set is
    // Alt with the character below it, as terminals without UTF-8 send it.
    explicit KeyDecoder(bool utf8_input = true) : syntax_(utf8_input) {}

    // Decodes what it can; an unfinished sequence or a paste waits for more bytes or for the
    // time-out.
    void feed(std::string_view bytes, std::vector<KeyEvent>& out);
    // No byte came within the time-out: a lone Esc is the Esc key, an unfinished sequence goes,
    // a paste that never ended ends with what it holds.
    void time_out(std::vector<KeyEvent>& out);
    bool waiting() const { return syntax_.waiting(); }

    // Longest escape sequence kept; a longer one is dropped whole.
    static constexpr std::size_t sequence_limit = KeySyntax::sequence_limit;

private:
    KeySyntax syntax_;
};

} // namespace talmeron

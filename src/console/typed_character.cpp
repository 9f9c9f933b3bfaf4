/*
 * Code 127 and the control codes pass the first test unchanged; cp437_code is asked only from 0x80
 * on.
 */
#include "console/typed_character.hpp"

#include "core/cp437.hpp"

namespace talmeron {

KeyEvent typed_character(char32_t c) {
    if (c < 0x80) {
        return KeyEvent::for_key(character_key(static_cast<std::uint8_t>(c)));
    }
    if (const auto code = cp437_code(c)) {
        return KeyEvent::for_key(character_key(*code));
    }
    return KeyEvent::refused_character();
}

} // namespace talmeron

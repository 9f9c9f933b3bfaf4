// The case of ASCII letters, whatever the locale: the PC keyboard's letters are these alone.
#pragma once

namespace talmeron {

constexpr char32_t to_upper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

} // namespace talmeron

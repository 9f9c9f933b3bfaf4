// The notation of the key tables for the key tests: bytes written as KEYS.md writes them (\e, \r,
// \n, \t, \\ and \xHH), and keys named by their code or scan code in failure messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"

namespace talmeron::key_notation {

inline constexpr char esc = '\x1b';

inline std::string unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char kind = text[++i];
        switch (kind) {
        case 'e':
            bytes += esc;
            break;
        case 'r':
            bytes += '\r';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'x':
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            break;
        default:
            bytes += kind;
            break;
        }
    }
    return bytes;
}

// The same notation back, for the failure messages.
inline std::string escaped(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == esc) {
            text += "\\e";
        } else if (byte < 0x20 || byte >= 0x7F || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        } else {
            text += c;
        }
    }
    return text;
}

inline std::string describe(const std::vector<Key>& keys) {
    std::string text = "[";
    for (const Key& key : keys) {
        char one[24];
        if (key.has_character()) {
            std::snprintf(one, sizeof one, " code %d", key.code);
        } else {
            std::snprintf(one, sizeof one, " scan 0x%02X", key.scan);
        }
        text += one;
    }
    return text + " ]";
}

inline std::vector<Key> characters(std::string_view text) {
    std::vector<Key> keys;
    for (char c : text) {
        keys.push_back(character_key(static_cast<std::uint8_t>(c)));
    }
    return keys;
}

} // namespace talmeron::key_notation

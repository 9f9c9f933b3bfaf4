// Expected texts in the tests write each blank as "␣" so that leading and trailing blanks show.
#pragma once

#include <string>
#include <string_view>

namespace talmeron::testing {

inline std::string blanks(std::string_view shown) {
    constexpr std::string_view mark = "␣";
    std::string text;
    for (std::size_t i = 0; i < shown.size();) {
        if (shown.substr(i, mark.size()) == mark) {
            text += ' ';
            i += mark.size();
        } else {
            text += shown[i++];
        }
    }
    return text;
}

} // namespace talmeron::testing

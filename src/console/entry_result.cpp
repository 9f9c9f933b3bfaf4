/*
 * Finds the first nonblank character of an entry and branches on whether it is a double quote,
 * since only a leading quote makes commas and outer blanks part of the text.
 */
#include "console/entry_result.hpp"

namespace talmeron {

std::optional<std::string> entry_result(std::string_view entry) {
    const std::size_t start = entry.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::string();
    }
    entry.remove_prefix(start);
    if (entry.front() == '"') {
        entry.remove_prefix(1);
        const std::size_t close = entry.find('"');
        if (close == std::string_view::npos) {
            // An unclosed quote takes everything after it, trailing blanks included.
            return std::string(entry);
        }
        if (entry.find_first_not_of(' ', close + 1) != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(entry.substr(0, close));
    }
    if (entry.find(',') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(entry.substr(0, entry.find_last_not_of(' ') + 1));
}

} // namespace talmeron

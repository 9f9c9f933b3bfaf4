// A small table of pairs searched in order: the value of the first pair whose key matches.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace talmeron {

template <typename From, typename To, std::size_t size, typename Key>
constexpr std::optional<To> look_up(const std::array<std::pair<From, To>, size>& table,
                                    const Key& key) {
    for (const auto& [from, to] : table) {
        if (from == key) {
            return to;
        }
    }
    return std::nullopt;
}

} // namespace talmeron

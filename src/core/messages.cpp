/*
 * Finds message texts by a linear search of a constant table; the views returned point at string
 * literals, so they stay valid for the whole run.
 */
#include "core/messages.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace talmeron {

namespace {

constexpr std::uint16_t unprintable_error = 0x10FF;

// The first match wins, so row order is free, but a repeated number would hide the later text.
constexpr std::array<std::pair<std::uint16_t, std::string_view>, 21> table{{
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1039, "Device I/O error"},
    {0x1044, "Device unavailable"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x8009, " of "},
    {0x800A, "line "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9400, "No line number in "},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9802, "Out of memory"},
}};

} // namespace

std::string_view message_text(std::uint16_t code) {
    // Error 11 becomes 0x100B, "Division by zero"; 0x8008 stays as it is.
    const std::uint16_t number = code < 0x100 ? static_cast<std::uint16_t>(0x1000 + code) : code;
    const auto found = std::find_if(table.begin(), table.end(),
                                    [number](const auto& entry) { return entry.first == number; });
    if (found != table.end()) {
        return found->second;
    }
    // Ends after one more call because the table holds 0x10FF; without that row it would recurse
    // endlessly.
    return message_text(unprintable_error);
}

} // namespace talmeron

// The program's fixed message texts under their message numbers.
#pragma once

#include <cstdint>
#include <string_view>

namespace talmeron {

namespace message {
inline constexpr std::uint16_t redo_from_start = 0x8000, exit_prompt = 0x8007, in = 0x8008,
                               of = 0x8009, line = 0x800A, module = 0x800B, at_address = 0x800C,
                               break_text = 0x800D, no_line_number = 0x9400, out_of_memory = 0x9802;
// From here on the start-up failures: no location, no wait before the end.
inline constexpr std::uint16_t first_start_up_failure = 0x9800;
} // namespace message

// A code below 0x100 is an error number, looked up as 0x1000 + code; a code without an entry
// gives "Unprintable error".
std::string_view message_text(std::uint16_t code);

} // namespace talmeron

/*
 * Asks for one value after the caller's label; the caller's variable is both the default shown and
 * the place where the answer goes.
 */
#include "dialogue/entries.hpp"

#include "number/number_text.hpp"
#include "core/runtime_failure.hpp"

namespace talmeron {

void enter_number(Console& console, double& value) {
    const LineLabel label(1000);
    console.drain_keyboard();
    console.write_text(" [");
    console.write_text(format_free(value));
    console.write_text("] ");
    const std::string text = console.read_line("");
    console.check_break();
    if (!text.empty()) {
        value = parse_number(text);
    }
}

void enter_sign(Console& console, std::string& value) {
    const LineLabel label(1000);
    console.drain_keyboard();
    console.write_text(" [ ");
    console.write_text(value);
    console.write_text(" ] ");
    const std::string text = console.read_line("");
    console.check_break();
    if (!text.empty()) {
        // Taken as typed, with no test for N or S; enter_position upper-cases a lone letter
        // afterwards.
        value = text;
    }
}

} // namespace talmeron

// Every call of the program into the page's script (Module.talmeronPage in page.js), in one
// place. Texts are UTF-8; the records are those of page_records.hpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace talmeron::page {

// The screen's codes, row by row, width by height; row and column count from 1; the cursor's
// shape is "hidden", "underline" or "half".
void present(const std::uint8_t* cells, int width, int height, int row, int column,
             const char* shape);
void beep();
// Printer echo: code page 437 bytes, line ends as the printer's CR LF.
void print(std::string_view bytes);
// Hands control back to the browser until the page wakes the program or the limit passes.
void wait(int limit_ms);
void wake();
// The pause and printer echo, shown beside the screen.
void indicators(bool paused, bool echoing);

// What the program wrote before its first screen, which the page keeps beside the screen.
void start_up_text(std::string_view text);
void entries_started();
void pass_started(std::string_view record);
void report_written(std::string_view record);

} // namespace talmeron::page

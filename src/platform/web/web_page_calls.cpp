/*
 * Carries the program's calls into Module.talmeronPage in two layers: the macros hold the
 * JavaScript, and the talmeron::page functions reduce C++ types to the numbers and addresses it
 * takes. Texts and records become JavaScript strings on the way, while screen cells and printer
 * bytes go as addresses in the module's memory. Only the wait suspends the program.
 */
#include "platform/web/web_page_calls.hpp"

#include <emscripten.h>

namespace {

EM_JS(void, page_present,
      (const std::uint8_t* cells, int width, int height, int row, int column, const char* shape),
      { Module.talmeronPage.present(cells, width, height, row, column, UTF8ToString(shape)); });
EM_JS(void, page_beep, (), { Module.talmeronPage.beep(); });
// Passed undecoded: the bytes are code page 437, which UTF8ToString would misread above 127.
EM_JS(void, page_print, (const char* bytes, int length),
      { Module.talmeronPage.print(bytes, length); });
// While this awaits, the browser can run talmeron_key, whose deliver ends the sleep through
// page_wake.
EM_ASYNC_JS(void, page_wait, (int limit_ms), { await Module.talmeronPage.sleep(limit_ms); });
EM_JS(void, page_wake, (), { Module.talmeronPage.wake(); });
EM_JS(void, page_indicators, (int paused, int echoing),
      { Module.talmeronPage.indicators(paused, echoing); });
// The length bounds the decoding, because a string_view need not end in a zero byte.
EM_JS(void, page_start_up_text, (const char* text, int length),
      { Module.talmeronPage.startUpText(UTF8ToString(text, length)); });
EM_JS(void, page_entries_started, (), { Module.talmeronPage.entriesStarted(); });
EM_JS(void, page_pass_started, (const char* json, int length),
      { Module.talmeronPage.passStarted(UTF8ToString(json, length)); });
EM_JS(void, page_report_written, (const char* json, int length),
      { Module.talmeronPage.reportWritten(UTF8ToString(json, length)); });

// Counts bytes, not characters: a degree sign in UTF-8 counts as 2.
int length_of(std::string_view text) {
    return static_cast<int>(text.size());
}

} // namespace

namespace talmeron::page {

void present(const std::uint8_t* cells, int width, int height, int row, int column,
             const char* shape) {
    page_present(cells, width, height, row, column, shape);
}

void beep() {
    page_beep();
}

void print(std::string_view bytes) {
    page_print(bytes.data(), length_of(bytes));
}

void wait(int limit_ms) {
    page_wait(limit_ms);
}

void wake() {
    page_wake();
}

void indicators(bool paused, bool echoing) {
    page_indicators(paused, echoing);
}

void start_up_text(std::string_view text) {
    page_start_up_text(text.data(), length_of(text));
}

void entries_started() {
    page_entries_started();
}

void pass_started(std::string_view record) {
    page_pass_started(record.data(), length_of(record));
}

void report_written(std::string_view record) {
    page_report_written(record.data(), length_of(record));
}

} // namespace talmeron::page

// The page's entry: the frame started around the dialogue on the page's console, one run after
// another, and the functions through which the page's script hands in keys and text.
#include <emscripten.h>

#include <optional>
#include <string>

#include "console/console.hpp"
#include "core/cp437.hpp"
#include "core/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/web_device.hpp"
#include "program/frame.hpp"
#include "solution/pass_chart.hpp"
#include "solution/pass_chart_json.hpp"

namespace talmeron {

namespace {

EM_JS(void, page_start_up_text, (const char* text, int length),
      { Module.talmeronPage.startUpText(text, length); });
EM_JS(void, page_entries_started, (), { Module.talmeronPage.entriesStarted(); });
// The chart record as JSON, or null for a pass that has no chart.
EM_JS(void, page_chart_drawn, (const char* json, int length),
      { Module.talmeronPage.chartDrawn(json ? UTF8ToString(json, length) : null); });
EM_JS(void, page_pass_started, (double lat, double dec, const char* lat_sign, const char* dec_sign),
      {
          Module.talmeronPage.passStarted(lat, dec, UTF8ToString(lat_sign), UTF8ToString(dec_sign));
      });
EM_JS(void, page_report_written,
      (double lat, double dec, const char* lat_sign, const char* dec_sign, int contrary,
       int lat_below_dec, double alt, double t, double z, double zn_first, double zn_second),
      {
          Module.talmeronPage.reportWritten(lat, dec, UTF8ToString(lat_sign),
                                            UTF8ToString(dec_sign), contrary, lat_below_dec, alt, t,
                                            z, zn_first, zn_second);
      });

WebDevice* running_device = nullptr;

// Text as the page hands it in (UTF-8), in code page 437; a character it lacks becomes "?".
std::string cp437_text(std::string_view utf8) {
    std::string text;
    for (const KeyEvent& key : pasted_keys(utf8)) {
        text += key.has_key() ? static_cast<char>(key.key.code) : '?';
    }
    return text;
}

std::string utf8_text(std::string_view cp437) {
    std::string text;
    for (char c : cp437) {
        append_utf8(text, cp437_glyph(static_cast<std::uint8_t>(c)));
    }
    return text;
}

// A pass's values for the page, which shows its chart beside the console.
class PageListener final : public PassListener {
public:
    void entries_started() override { page_entries_started(); }
    void pass_started(const PassValues& values) override {
        page_pass_started(values.lat, values.dec, utf8_text(values.lat_sign).c_str(),
                          utf8_text(values.dec_sign).c_str());
    }
    void report_written(const PassValues& values, const CrossingResult& result) override {
        // Drawn from the result the report has just written, so that the two cannot disagree.
        const std::optional<PassChart> chart =
            build_pass_chart(values.lat, values.lat_sign, values.dec, result);
        if (chart) {
            const std::string json = pass_chart_json(*chart);
            page_chart_drawn(json.c_str(), static_cast<int>(json.size()));
        } else {
            page_chart_drawn(nullptr, 0);
        }
        page_report_written(values.lat, values.dec, utf8_text(values.lat_sign).c_str(),
                            utf8_text(values.dec_sign).c_str(), result.contrary,
                            result.lat_below_dec, result.alt, result.t, result.z, result.zn_first,
                            result.zn_second);
    }
};

// What the program wrote before its first screen (the NO87 text), which the screen's first clear
// takes away at once, as on a PC.
void tell_start_up_text(const ScreenModel& screen) {
    const auto rows_above = screen.cells().first(static_cast<std::size_t>(screen.row() - 1) *
                                                 static_cast<std::size_t>(screen.width()));
    std::string text(rows_above.begin(), rows_above.end());
    text.erase(text.find_last_not_of(' ') + 1);
    const std::string shown = utf8_text(text);
    page_start_up_text(shown.data(), static_cast<int>(shown.size()));
}

} // namespace

} // namespace talmeron

using namespace talmeron;

// One run of the program, from start-up to its way out; returns when the program has ended.
// no87: the value of NO87 (UTF-8), or null when it is not given.
extern "C" EMSCRIPTEN_KEEPALIVE void talmeron_run(const char* no87) {
    std::optional<std::string> no87_value;
    if (no87 != nullptr) {
        no87_value = cp437_text(no87);
    }
    RunState run_state;
    WebDevice device(run_state);
    ScreenModel screen(80, 25);
    Console console(screen, device, {true, true}, run_state);
    PageListener listener;
    running_device = &device;
    try {
        start_program(console, no87_value, [&] {
            tell_start_up_text(screen);
            run_dialogue(console, &listener);
        });
    } catch (const ProgramExit&) {
    }
    running_device = nullptr;
}

// A KeyboardEvent: its code, its key, the modifiers (1 Shift, 2 Alt, 4 Ctrl) and the action
// (0 press, 1 repeat, 2 release).
extern "C" EMSCRIPTEN_KEEPALIVE void talmeron_key(const char* code, const char* key, int modifiers,
                                                  int action) {
    if (running_device == nullptr) {
        return;
    }
    running_device->deliver(browser_key_event(
        {code, key, static_cast<std::uint8_t>(modifiers), static_cast<KeyAction>(action)}));
}

// Text from the clipboard, typed as keys.
extern "C" EMSCRIPTEN_KEEPALIVE void talmeron_paste(const char* text) {
    if (running_device == nullptr) {
        return;
    }
    for (KeyEvent& key : pasted_keys(text)) {
        running_device->deliver(key);
        if (key.kind != KeyEvent::Kind::refused) { // refused once, with one beep
            key.action = KeyAction::release;
            running_device->deliver(key);
        }
    }
}

// The glyph of a code page 437 byte, for the page's own drawing.
extern "C" EMSCRIPTEN_KEEPALIVE int talmeron_glyph(int code) {
    return static_cast<int>(cp437_glyph(static_cast<std::uint8_t>(code)));
}

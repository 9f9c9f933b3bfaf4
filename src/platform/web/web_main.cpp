// The page's entry: the frame started around the dialogue on the page's console, one run after
// another, and the functions through which the page's script hands in keys and text.
#include <emscripten.h>

#include <optional>
#include <string>

#include "console/console.hpp"
#include "core/cp437.hpp"
#include "core/program_end.hpp"
#include "core/utf8.hpp"
#include "dialogue/dialogue.hpp"
#include "platform/web/browser_keys.hpp"
#include "platform/web/page_records.hpp"
#include "platform/web/web_device.hpp"
#include "platform/web/web_page_calls.hpp"
#include "program/frame.hpp"
#include "solution/pass_chart.hpp"

namespace talmeron {

namespace {

WebDevice* running_device = nullptr;

// A pass's values for the page, which shows its chart beside the console.
class PageListener final : public PassListener {
public:
    void entries_started() override { page::entries_started(); }
    void pass_started(const PassValues& values) override {
        page::pass_started(pass_started_json(values));
    }
    void report_written(const PassValues& values, const CrossingResult& result) override {
        // Drawn from the result the report has just written, so that the two cannot disagree.
        const std::optional<PassChart> chart =
            build_pass_chart(values.lat, values.lat_sign, values.dec, result);
        page::report_written(report_written_json(
            values, result,
            chart ? pass_chart_json(*chart, values.lat_sign, values.dec_sign) : std::string()));
    }
};

// What the program writes before its first screen (the NO87 text), which the screen's first
// clear takes away at once, as on a PC; the page keeps it beside the screen.
void tell_start_up_text(const std::optional<std::string>& no87) {
    std::string text(no87_text(no87).value_or(""));
    text.erase(text.find_last_not_of(' ') + 1);
    page::start_up_text(utf8_from_cp437(text));
}

} // namespace

} // namespace talmeron

using namespace talmeron;

// One run of the program, from start-up to its way out; returns when the program has ended.
// no87: the value of NO87 (UTF-8), or null when it is not given.
extern "C" EMSCRIPTEN_KEEPALIVE void talmeron_run(const char* no87) {
    std::optional<std::string> no87_value;
    if (no87 != nullptr) {
        no87_value = cp437_from_utf8(no87);
    }
    RunState run_state;
    WebDevice device(run_state);
    ScreenModel screen(80, 25);
    Console console(screen, device, {true, true}, run_state);
    PageListener listener;
    running_device = &device;
    try {
        start_program(console, no87_value, [&] {
            tell_start_up_text(no87_value);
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

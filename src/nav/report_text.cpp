/*
 * Renders a pass as plain text by running the screen's report code against a console that has no
 * real terminal. pass_report_text builds a screen, a device, a run state and a console for one
 * call, so calls share no state. The echo line, the blank line and the report are written in that
 * order, and what the console sends to its device's output piles up in TextDevice. Only then does
 * unix_text convert the whole text at once.
 */
#include "nav/report_text.hpp"

#include "console/console.hpp"
#include "core/cp437.hpp"
#include "report/echo_line.hpp"
#include "report/report.hpp"

namespace talmeron {

namespace {

// A console device with no keyboard, whose standard output is a text.
class TextDevice final : public ConsoleDevice {
public:
    // Still code page 437 with the console's own line ends, in the order written.
    std::string bytes;

    std::optional<Key> take_key() override { return std::nullopt; }
    bool keyboard_closed() const override { return true; }
    void wait_for_key(std::chrono::milliseconds) override {}
    std::optional<std::uint8_t> read_input_byte() override { return std::nullopt; }
    void write_output(std::string_view text) override { bytes += text; }
    void beep() override {}
    void print(std::string_view, const FailureSite&) override {}
    void present(const ScreenModel&) override {}
};

std::string unix_text(std::string_view cp437) {
    std::string out;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the ASCII test
        // below without this cast.
        const auto c = static_cast<std::uint8_t>(cp437[i]);
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') {
            continue;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            append_utf8(out, cp437_glyph(c));
        }
    }
    return out;
}

} // namespace

std::string pass_report_text(double lat, std::string_view lat_sign, double dec,
                             std::string_view dec_sign, const CrossingResult& result) {
    ScreenModel screen(80, 25);
    TextDevice device;
    RunState run_state;
    Console console(screen, device, {false, false}, run_state);
    write_echo_line(console, lat, lat_sign, dec, dec_sign);
    console.write_line("");
    write_report(console, result);
    return unix_text(device.bytes);
}

} // namespace talmeron

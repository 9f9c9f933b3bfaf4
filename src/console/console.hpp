// The console of the program: everything the dialogue writes and reads passes through here. It
// writes into the screen model (or, with a redirected standard output, the transcript), and takes
// line entries through its own line editor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_device.hpp"
#include "console/line_editor.hpp"
#include "console/run_state.hpp"
#include "console/screen.hpp"

namespace talmeron {

inline constexpr std::string_view degree_sign = "\xF8";

class Console {
public:
    Console(ScreenModel& screen, ConsoleDevice& device, ConsoleFlags flags, RunState& run_state);

    void clear_screen();
    void write_text(std::string_view text);
    void write_line(std::string_view text);
    std::string read_line(std::string_view prompt);
    // Characters placed one by one, without the fit rule: prompts and picture-format numbers.
    void write_characters(std::string_view text);
    std::string poll_key();
    void drain_keyboard();

    // The failure report, the break and the exit prompt go character by character through the
    // standard output, without the fit rule: on the console they continue the screen at the cursor.
    void write_direct(std::string_view text);
    void direct_line_end();
    void discard_typed_ahead();
    // Discards every key typed ahead, then waits for one key and takes it without echo.
    void wait_for_any_key();

    void check_break();
    void present();
    const ConsoleFlags& flags() const { return flags_; }
    bool labels_on() const { return labels_on_; }

private:
    void line_end();
    // Printer echo of what the console writes on the screen.
    void echo(std::string_view text);
    void place_slowly(std::string_view text);
    std::string edit_entry();
    Key wait_for_entry_key(bool insert_mode);
    void draw_labels();

    ScreenModel& screen_;
    ConsoleDevice& device_;
    ConsoleFlags flags_;
    RunState& run_state_;
    long output_column_ = 1; // of a redirected standard output
    bool labels_on_ = false;
};

} // namespace talmeron

// The console of the program: everything the dialogue writes and reads passes through here. It
// writes into one output sink, the screen model or, with a redirected standard output, the
// transcript, copies what reaches the screen to the printer while printer echo is on, and takes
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

// Where the console's characters go. The fit rule and the line ends are the console's; a sink only
// places characters and knows its column.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // The column the next character takes, from 1; one past the width is a pending wrap.
    virtual long column() const = 0;
    // A text that the fit rule has placed: in one pass when it fits the rest of the row.
    virtual void write(std::string_view text) = 0;
    // Characters placed one by one, as prompts and picture-format numbers are.
    virtual void place(std::string_view text) = 0;
    virtual void line_end() = 0;
};

// The screen model as the sink.
class ScreenSink final : public OutputSink {
public:
    explicit ScreenSink(ScreenModel& screen) : screen_(screen) {}
    long column() const override { return screen_.column(); }
    void write(std::string_view text) override;
    void place(std::string_view text) override;
    void line_end() override { screen_.line_end(); }

private:
    ScreenModel& screen_;
};

// A redirected standard output as the sink: the bytes as they are, CR LF line ends, and the column
// counted from the bytes written.
class TranscriptSink final : public OutputSink {
public:
    explicit TranscriptSink(ConsoleDevice& device) : device_(device) {}
    long column() const override { return column_; }
    void write(std::string_view text) override { place(text); }
    void place(std::string_view text) override;
    void line_end() override;

private:
    ConsoleDevice& device_;
    long column_ = 1;
};

class Console {
public:
    Console(ScreenModel& screen, ConsoleDevice& device, ConsoleFlags flags, RunState& run_state);

    void clear_screen();

    // The output verbs say by their first word what they do besides writing into the sink.
    // write_ (and read_line): checks break first, and copies the text to the printer while printer
    // echo is on. put_: neither. echo_ (inside the console): copies to the printer without the
    // break check. `site` is the calling step, where a printer failure of the write is reported.
    void write_text(std::string_view text, FailureSite site = {});
    void write_line(std::string_view text, FailureSite site = {});
    std::string read_line(std::string_view prompt, FailureSite site = {});
    // Characters placed one by one, without the fit rule: prompts and picture-format numbers.
    void write_characters(std::string_view text, FailureSite site = {});
    std::string poll_key();
    void drain_keyboard();

    // The failure report, the break and the exit prompt go character by character into the sink,
    // without the fit rule: on the console they continue the screen at the cursor.
    void put_text(std::string_view text);
    void put_line_end();
    void discard_typed_ahead();
    // Discards every key typed ahead, then waits for one key and takes it without echo.
    void wait_for_any_key();

    void check_break();
    void present();
    const ConsoleFlags& flags() const { return flags_; }
    bool labels_on() const { return labels_on_; }

private:
    // Into the sink, and to the printer as well while echo is on and the sink is the screen.
    void echo_text(std::string_view text, const FailureSite& site);
    void echo_line_end(const FailureSite& site);
    // The printer's part of the echo alone.
    void print_if_echoing(std::string_view text, const FailureSite& site);
    std::string edit_entry();
    Key wait_for_entry_key(bool insert_mode);
    void draw_labels();

    ScreenModel& screen_;
    ConsoleDevice& device_;
    ConsoleFlags flags_;
    RunState& run_state_;
    ScreenSink screen_sink_;
    TranscriptSink transcript_sink_;
    OutputSink& sink_;
    bool printer_echo_ = false;
    bool labels_on_ = false;
};

} // namespace talmeron

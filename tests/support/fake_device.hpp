// A console device for the tests: keys from a script, the standard output and the beeps recorded,
// the screen model read directly.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "console/console_device.hpp"
#include "core/runtime_failure.hpp"

namespace talmeron::testing {

class FakeDevice final : public ConsoleDevice {
public:
    std::deque<Key> keys;
    std::deque<std::uint8_t> input; // a redirected standard input
    std::string output;             // a redirected standard output
    int beeps = 0;
    std::string printed;
    std::uint16_t printer_failure = 0; // the error a write to the printer raises
    int presents = 0;
    // Keys arrive one at a time, as typed by hand: none waits until the console waits for it.
    bool typed_by_hand = false;
    bool closed = false; // the terminal hung up
    // Runs instead of the usual wait: what happens while the program waits.
    std::function<void()> on_wait;

    void type(std::string_view text) {
        for (char c : text) {
            keys.push_back(character_key(static_cast<std::uint8_t>(c)));
        }
    }
    void press(Key key) { keys.push_back(key); }

    std::optional<Key> take_key() override {
        if (keys.empty() || (typed_by_hand && !released_)) {
            return std::nullopt;
        }
        released_ = false;
        const Key key = keys.front();
        keys.pop_front();
        return key;
    }
    void wait_for_key(std::chrono::milliseconds) override {
        if (closed) {
            return;
        }
        if (on_wait) {
            on_wait();
            return;
        }
        if (keys.empty()) {
            throw OutOfKeys{};
        }
        released_ = true;
    }
    bool keyboard_closed() const override { return closed; }
    std::optional<std::uint8_t> read_input_byte() override {
        if (input.empty()) {
            return std::nullopt;
        }
        const std::uint8_t byte = input.front();
        input.pop_front();
        return byte;
    }
    void write_output(std::string_view bytes) override { output += bytes; }
    void beep() override { ++beeps; }
    void print(std::string_view bytes, const FailureSite& site) override {
        if (printer_failure != 0) {
            raise_failure(printer_failure, site);
        }
        printed += bytes;
    }
    void present(const ScreenModel&) override { ++presents; }

private:
    bool released_ = false;

public:
    // A test ran out of scripted keys while the program waited for one.
    struct OutOfKeys {};
};

// The text of a screen row with trailing blanks removed.
inline std::string row_text(const ScreenModel& screen, int row) {
    std::string text;
    for (int column = 1; column <= screen.width(); ++column) {
        text += static_cast<char>(screen.at(row, column));
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Degree signs as ° in the expected rows, for reading.
inline std::string shown(std::string_view row) {
    std::string out;
    for (char c : row) {
        out += c == '\xF8' ? std::string("°") : std::string(1, c);
    }
    return out;
}

} // namespace talmeron::testing

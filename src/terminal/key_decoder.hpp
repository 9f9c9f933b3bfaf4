// Terminal input bytes to PC keys. Pure: bytes in, key events out; the caller supplies the
// time-out that tells a lone Esc from the start of a sequence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_event.hpp"

namespace talmeron {

class KeyDecoder {
public:
    // utf8_input: typed characters arrive as UTF-8; otherwise a byte with the eighth bit set is
    // Alt with the character below it, as terminals without UTF-8 send it.
    explicit KeyDecoder(bool utf8_input = true) : utf8_input_(utf8_input) {}

    // Decodes what it can; an unfinished sequence waits for more bytes or for the time-out.
    void feed(std::string_view bytes, std::vector<KeyEvent>& out);
    // No byte came within the time-out: a lone Esc is the Esc key; an unfinished sequence goes.
    void time_out(std::vector<KeyEvent>& out);
    bool waiting() const { return state_ != State::ground; }

    // Longest escape sequence kept; a longer one is dropped whole.
    static constexpr std::size_t sequence_limit = 64;

private:
    // control_string: an OSC, DCS, APC, PM or SOS string, a terminal's reply, never a key.
    enum class State : std::uint8_t { ground, escape, csi, ss3, utf8, control_string };

    void ground_byte(std::uint8_t byte, std::vector<KeyEvent>& out, bool alt);
    void finish_csi(std::vector<KeyEvent>& out);
    void finish_ss3(std::uint8_t final_byte, std::vector<KeyEvent>& out);
    void finish_utf8(std::vector<KeyEvent>& out);
    void paste_byte(std::uint8_t byte, std::vector<KeyEvent>& out);
    void paste_text(std::uint8_t byte, std::vector<KeyEvent>& out);

    bool utf8_input_;
    State state_ = State::ground;
    std::string sequence_;
    bool overlong_ = false;
    bool alt_prefix_ = false;    // an Esc before a character: Alt with that character
    bool double_escape_ = false; // Esc Esc: an Esc key, or Alt with a key's sequence
    char32_t code_point_ = 0;
    int utf8_remaining_ = 0;
    bool string_escape_ = false;  // an Esc inside a control string: the start of its end
    bool string_started_ = false; // a byte of the control string has come
    char string_opener_ = 0;
    int utf8_length_ = 0;
    bool pasting_ = false; // inside a bracketed paste
    bool paste_after_cr_ = false;
    std::string paste_end_; // how much of the end of a bracketed paste has been seen
};

} // namespace talmeron

// The byte syntax of terminal input: bytes to tokens. It knows the forms that terminals send (CSI
// and SS3 sequences, control strings, UTF-8, the Esc that stands for Alt, bracketed paste) and
// nothing of what a token means as a key; the key map says that.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/paste_rule.hpp"
#include "core/utf8.hpp"

namespace talmeron {

// The numbers of a CSI sequence: up to three fields separated by ';', each of up to three parts
// separated by ':'. A number left out is 0; one beyond the limit is kept at the limit.
struct CsiParameters {
    std::array<std::array<unsigned, 3>, 3> values{};
    int fields = 0; // how many fields were written, at least 1

    unsigned value(int field, int part = 0) const { return values[field][part]; }
    friend bool operator==(const CsiParameters&, const CsiParameters&) = default;
};

CsiParameters parse_csi_parameters(std::string_view text);

enum class TokenKind : std::uint8_t {
    text,           // a run of printable ASCII, typed or pasted, without Alt
    character,      // any other printable character: with Alt, or a whole UTF-8 code point
    control,        // a control byte (C0 or DEL) on its own
    csi,            // Esc [ parameters final
    ss3,            // Esc O final
    linux_function, // Esc [ [ letter, the Linux console's first function keys
    reply,          // a CSI with a private prefix (? > =) or an X10 mouse report: an answer
    paste_start,    // Esc [ 200 ~
    paste_end,      // Esc [ 201 ~ after a paste start, or a quiet gap inside the paste
    invalid,        // bytes that are no UTF-8 character
};

struct KeyToken {
    TokenKind kind = TokenKind::character;
    bool alt = false;         // an Esc came before it, or without UTF-8 the eighth bit was set
    char32_t character = 0;   // character: its code point; control: the byte
    char final_byte = 0;      // csi, ss3, linux_function, reply
    char prefix = 0;          // reply: the private prefix
    CsiParameters parameters; // csi
    std::string_view text;    // text: the bytes, valid while the sink takes the token

    friend bool operator==(const KeyToken&, const KeyToken&) = default;
};

// Takes the tokens as the syntax reads them; a token lives only for the call.
class TokenSink {
public:
    virtual void take(const KeyToken& token) = 0;

protected:
    ~TokenSink() = default;
};

class KeySyntax {
public:
    // utf8_input: characters arrive as UTF-8; otherwise a byte with the eighth bit set is Alt
    // with the character below it, as terminals without UTF-8 send it.
    explicit KeySyntax(bool utf8_input);

    void feed(std::string_view bytes, TokenSink& sink);
    // No byte came within the time-out: a lone Esc is the Esc key, an unfinished sequence goes,
    // and a paste whose end never came ends with what it holds.
    void time_out(TokenSink& sink);
    bool waiting() const { return state_ != State::ground || pasting_; }

    // Longest escape sequence kept; a longer one is dropped whole.
    static constexpr std::size_t sequence_limit = 64;

private:
    // control_string: an OSC, DCS, APC, PM or SOS string, a terminal's reply, never a key.
    // mouse_report: the three bytes after CSI M of a terminal left in X10 mouse mode.
    enum class State : std::uint8_t {
        ground,
        escape,
        csi,
        ss3,
        utf8,
        control_string,
        mouse_report
    };

    void take_byte(std::uint8_t byte, TokenSink& sink);
    std::size_t text_run(std::string_view bytes, TokenSink& sink);

    void ground_byte(std::uint8_t byte, bool alt, TokenSink& sink);
    void escape_byte(std::uint8_t byte, TokenSink& sink);
    void csi_byte(std::uint8_t byte, TokenSink& sink);
    void finish_csi(char final_byte, TokenSink& sink);
    std::string_view sequence() const { return {sequence_.data(), sequence_length_}; }
    void utf8_byte(std::uint8_t byte, TokenSink& sink);
    void control_string_byte(std::uint8_t byte);
    void paste_byte(std::uint8_t byte, TokenSink& sink);
    void paste_text(std::uint8_t byte, TokenSink& sink);
    void release_held_marker(TokenSink& sink);
    void end_paste(TokenSink& sink);

    bool utf8_input_;
    State state_ = State::ground;
    bool double_escape_ = false; // Esc Esc: an Esc key, or Alt with a key's sequence
    bool sequence_alt_ = false;  // the sequence or character being read had an Esc before it
    std::array<char, sequence_limit - 3> sequence_{}; // a CSI's bytes between Esc [ and the final
    std::size_t sequence_length_ = 0;
    bool overlong_ = false;
    Utf8Decoder utf8_;
    char string_opener_ = 0;
    bool string_started_ = false; // a byte of the control string has come
    bool string_escape_ = false;  // an Esc inside a control string: the start of its end
    int mouse_bytes_left_ = 0;
    bool pasting_ = false;
    PasteRule paste_rule_;
    std::size_t paste_end_seen_ = 0; // how much of the paste's end marker has come
};

} // namespace talmeron

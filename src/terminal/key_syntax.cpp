#include "terminal/key_syntax.hpp"

#include <algorithm>

namespace talmeron {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr std::string_view paste_end_marker = "\x1b[201~";
constexpr unsigned paste_start_number = 200;
constexpr unsigned parameter_limit = 0xFFFFFF;
// CSI M without parameters: an X10 mouse report, three bytes of button and place to follow.
constexpr char x10_mouse_final = 'M';

constexpr bool is_printable(char c) {
    return c >= 0x20 && c < 0x7F;
}

constexpr KeyToken character_token(char32_t c, bool alt) {
    KeyToken token;
    token.kind = TokenKind::character;
    token.character = c;
    token.alt = alt;
    return token;
}

constexpr KeyToken text_token(std::string_view text) {
    KeyToken token;
    token.kind = TokenKind::text;
    token.text = text;
    return token;
}

// Where a lone printable byte's text token points.
constexpr std::string_view printable_ascii =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(printable_ascii.size() == 0x7F - 0x20);

constexpr KeyToken control_token(std::uint8_t byte, bool alt) {
    KeyToken token;
    token.kind = TokenKind::control;
    token.character = byte;
    token.alt = alt;
    return token;
}

constexpr KeyToken token_of(TokenKind kind) {
    KeyToken token;
    token.kind = kind;
    return token;
}

constexpr bool is_private_prefix(char c) {
    return c == '?' || c == '>' || c == '=';
}

// The openers of the control strings after Esc: OSC, DCS, APC, PM and SOS.
constexpr bool opens_control_string(std::uint8_t byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

} // namespace

CsiParameters parse_csi_parameters(std::string_view text) {
    CsiParameters p;
    int field = 0;
    int part = 0;
    unsigned value = 0;
    auto store = [&] {
        if (field < 3 && part < 3) {
            p.values[field][part] = value;
        }
        value = 0;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + static_cast<unsigned>(c - '0'), parameter_limit);
        } else if (c == ':') {
            store();
            ++part;
        } else if (c == ';') {
            store();
            ++field;
            part = 0;
        }
    }
    store();
    p.fields = std::min(field + 1, 3);
    return p;
}

KeySyntax::KeySyntax(bool utf8_input) : utf8_input_(utf8_input) {}

void KeySyntax::feed(std::string_view bytes, TokenSink& sink) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (state_ == State::ground && paste_end_seen_ == 0 && is_printable(bytes[at])) {
            at += text_run(bytes.substr(at), sink);
            continue;
        }
        take_byte(static_cast<std::uint8_t>(bytes[at++]), sink);
    }
}

// Printable ASCII in the ground state, typed or pasted, is taken a run at a time; `bytes` starts
// with one.
std::size_t KeySyntax::text_run(std::string_view bytes, TokenSink& sink) {
    const std::size_t run = static_cast<std::size_t>(
        std::find_if_not(bytes.begin(), bytes.end(), is_printable) - bytes.begin());
    paste_rule_.restart();
    sink.take(text_token(bytes.substr(0, run)));
    return run;
}

void KeySyntax::take_byte(std::uint8_t byte, TokenSink& sink) {
    switch (state_) {
    case State::ground:
        if (pasting_) {
            paste_byte(byte, sink);
        } else {
            ground_byte(byte, false, sink);
        }
        return;
    case State::escape:
        escape_byte(byte, sink);
        return;
    case State::csi:
        csi_byte(byte, sink);
        return;
    case State::ss3: {
        state_ = State::ground;
        KeyToken token = token_of(TokenKind::ss3);
        token.final_byte = static_cast<char>(byte);
        token.alt = sequence_alt_;
        sink.take(token);
        return;
    }
    case State::utf8:
        utf8_byte(byte, sink);
        return;
    case State::control_string:
        control_string_byte(byte);
        return;
    case State::mouse_report:
        // Button and place as bytes of any value: a reply, never typed text.
        if (--mouse_bytes_left_ == 0) {
            state_ = State::ground;
            KeyToken token = token_of(TokenKind::reply);
            token.final_byte = 'M';
            sink.take(token);
        }
        return;
    }
}

void KeySyntax::ground_byte(std::uint8_t byte, bool alt, TokenSink& sink) {
    if (byte == esc) {
        state_ = State::escape;
        return;
    }
    if (byte >= 0x80 && !utf8_input_) {
        // Without UTF-8 a byte with the eighth bit set is Alt with the byte below it; below
        // 0xA0 that is a control byte, and 0xFF is Alt with DEL: no key.
        if (byte >= 0xA0 && byte < 0xFF) {
            sink.take(character_token(byte & 0x7F, true));
        }
        return;
    }
    if (byte >= 0x80) {
        if (utf8_.start(byte) == Utf8Decoder::Step::more) {
            state_ = State::utf8;
            sequence_alt_ = alt;
        } else {
            sink.take(token_of(TokenKind::invalid));
        }
        return;
    }
    if (is_printable(static_cast<char>(byte)) && !alt) {
        sink.take(text_token(printable_ascii.substr(byte - 0x20, 1)));
    } else if (is_printable(static_cast<char>(byte))) {
        sink.take(character_token(byte, alt));
    } else {
        sink.take(control_token(byte, alt));
    }
}

void KeySyntax::escape_byte(std::uint8_t byte, TokenSink& sink) {
    // Esc Esc may begin Alt with a key that has a sequence of its own (Esc Esc [ A).
    if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::csi : State::ss3;
        sequence_length_ = 0;
        overlong_ = false;
        sequence_alt_ = double_escape_;
        double_escape_ = false;
        return;
    }
    if (byte == esc) {
        if (double_escape_) {
            sink.take(control_token(esc, false));
        }
        double_escape_ = true;
        return;
    }
    if (double_escape_) {
        sink.take(control_token(esc, false));
        double_escape_ = false;
    }
    if (opens_control_string(byte)) {
        state_ = State::control_string;
        string_opener_ = static_cast<char>(byte);
        string_started_ = false;
        string_escape_ = false;
        return;
    }
    state_ = State::ground;
    ground_byte(byte, true, sink);
}

void KeySyntax::csi_byte(std::uint8_t byte, TokenSink& sink) {
    const std::string_view sequence = this->sequence();
    // The Linux console's function keys: "[[" and one letter.
    if (sequence.size() == 1 && sequence.front() == '[') {
        state_ = State::ground;
        if (byte >= 0x40 && byte <= 0x7E) {
            KeyToken token = token_of(TokenKind::linux_function);
            token.final_byte = static_cast<char>(byte);
            sink.take(token);
        } else {
            take_byte(byte, sink);
        }
        return;
    }
    // rxvt ends its Shift forms of the editing keys with '$', which is otherwise an intermediate
    // byte; no key sequence has one, and the replies that do carry a private prefix.
    const bool rxvt_final =
        byte == '$' && (sequence.empty() || !is_private_prefix(sequence.front()));
    if ((byte >= 0x40 && byte <= 0x7E && !(byte == '[' && sequence.empty())) || rxvt_final) {
        state_ = State::ground;
        if (!overlong_) {
            finish_csi(static_cast<char>(byte), sink);
        }
        return;
    }
    if (byte < 0x20 || byte > 0x7E) {
        // Not part of a sequence: the sequence is dropped, the byte taken afresh.
        state_ = State::ground;
        take_byte(byte, sink);
        return;
    }
    if (sequence_length_ < sequence_.size()) {
        sequence_[sequence_length_++] = static_cast<char>(byte);
    } else {
        overlong_ = true;
    }
}

void KeySyntax::finish_csi(char final_byte, TokenSink& sink) {
    const std::string_view body = sequence();
    if (final_byte == x10_mouse_final && body.empty()) {
        state_ = State::mouse_report;
        mouse_bytes_left_ = 3;
        return;
    }
    if (!body.empty() && is_private_prefix(body.front())) {
        KeyToken token = token_of(TokenKind::reply);
        token.prefix = body.front();
        token.final_byte = final_byte;
        sink.take(token);
        return;
    }
    KeyToken token = token_of(TokenKind::csi);
    token.parameters = parse_csi_parameters(body);
    token.final_byte = final_byte;
    token.alt = sequence_alt_;
    if (final_byte == '~' && token.parameters.value(0) == paste_start_number) {
        pasting_ = true;
        paste_rule_.restart();
        paste_end_seen_ = 0;
        sink.take(token_of(TokenKind::paste_start));
        return;
    }
    sink.take(token);
}

void KeySyntax::utf8_byte(std::uint8_t byte, TokenSink& sink) {
    const Utf8Decoder::Step step = utf8_.next(byte);
    if (step == Utf8Decoder::Step::more) {
        return;
    }
    state_ = State::ground;
    if (step == Utf8Decoder::Step::done) {
        sink.take(character_token(utf8_.character(), sequence_alt_));
        return;
    }
    sink.take(token_of(TokenKind::invalid));
    if (step == Utf8Decoder::Step::cut_short) {
        take_byte(byte, sink); // in a paste as well
    }
}

void KeySyntax::control_string_byte(std::uint8_t byte) {
    string_started_ = true;
    // Ends with BEL or with ST (Esc \); nothing of it is kept.
    if (byte == 0x07 || (string_escape_ && byte == '\\')) {
        state_ = State::ground;
    }
    string_escape_ = byte == esc;
}

void KeySyntax::paste_byte(std::uint8_t byte, TokenSink& sink) {
    if (byte == static_cast<std::uint8_t>(paste_end_marker[paste_end_seen_])) {
        if (++paste_end_seen_ == paste_end_marker.size()) {
            paste_end_seen_ = 0;
            pasting_ = false;
            sink.take(token_of(TokenKind::paste_end));
        }
        return;
    }
    release_held_marker(sink);
    if (byte == esc) {
        paste_end_seen_ = 1;
        return;
    }
    paste_text(byte, sink);
}

void KeySyntax::paste_text(std::uint8_t byte, TokenSink& sink) {
    switch (paste_rule_.take(byte)) {
    case Pasted::enter:
        sink.take(control_token('\r', false));
        break;
    case Pasted::tab:
        sink.take(control_token('\t', false));
        break;
    case Pasted::character:
        ground_byte(byte, false, sink); // UTF-8 is read as typed text is
        break;
    case Pasted::dropped:
        break;
    }
}

// Not the end after all: what looked like the start of the end marker is pasted text, but for
// its Esc.
void KeySyntax::release_held_marker(TokenSink& sink) {
    const std::size_t held = paste_end_seen_;
    paste_end_seen_ = 0;
    for (std::size_t i = 1; i < held; ++i) {
        paste_text(static_cast<std::uint8_t>(paste_end_marker[i]), sink);
    }
}

void KeySyntax::end_paste(TokenSink& sink) {
    release_held_marker(sink);
    pasting_ = false;
    sink.take(token_of(TokenKind::paste_end));
}

void KeySyntax::time_out(TokenSink& sink) {
    switch (state_) {
    case State::escape:
        if (double_escape_) {
            sink.take(control_token(esc, false));
        }
        sink.take(control_token(esc, false));
        break;
    case State::utf8:
        sink.take(token_of(TokenKind::invalid));
        break;
    case State::ss3:
        // Esc O and nothing after it: Alt+Shift+O, as terminals that send Esc before Alt do.
        sink.take(character_token('O', true));
        break;
    case State::control_string:
        if (!string_started_) { // Esc P, Esc X and the like alone: Alt with the letter
            sink.take(character_token(static_cast<char32_t>(string_opener_), true));
        }
        break;
    case State::csi:
    case State::mouse_report:
    case State::ground:
        break;
    }
    state_ = State::ground;
    double_escape_ = false;
    // A paste whose end never came (a cut connection, a terminal's fault) ends at a quiet gap,
    // so that keys are keys again.
    if (pasting_) {
        end_paste(sink);
    }
}

} // namespace talmeron

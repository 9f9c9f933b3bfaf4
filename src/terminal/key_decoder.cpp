#include "terminal/key_decoder.hpp"

#include <array>
#include <charconv>
#include <optional>

#include "core/cp437.hpp"

namespace talmeron {

namespace {

constexpr std::uint8_t esc = 0x1B;

// The scan codes of a key without a character, by modifier: plain, Shift, Ctrl, Alt.
struct ScanSet {
    std::uint8_t plain, shift, ctrl, alt;
};

enum class Named : std::uint8_t {
    up,
    down,
    right,
    left,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    count
};

constexpr std::array<ScanSet, static_cast<std::size_t>(Named::count)> scan_sets{{
    {0x48, 0x48, 0x8D, 0x98}, // up
    {0x50, 0x50, 0x91, 0xA0}, // down
    {0x4D, 0x4D, 0x74, 0x9D}, // right
    {0x4B, 0x4B, 0x73, 0x9B}, // left
    {0x47, 0x47, 0x77, 0x97}, // home
    {0x4F, 0x4F, 0x75, 0x9F}, // end
    {0x49, 0x49, 0x84, 0x99}, // page up
    {0x51, 0x51, 0x76, 0xA1}, // page down
    {0x52, 0x52, 0x92, 0xA2}, // insert
    {0x53, 0x53, 0x93, 0xA3}, // delete
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, // F1 to F10
    {0x85, 0x87, 0x89, 0x8B}, // F11
    {0x86, 0x88, 0x8A, 0x8C}, // F12
}};

KeyEvent named_key(Named named, std::uint8_t modifiers) {
    const ScanSet& set = scan_sets[static_cast<std::size_t>(named)];
    std::uint8_t scan = set.plain;
    if (modifiers & modifier::ctrl) {
        scan = set.ctrl;
    } else if (modifiers & modifier::alt) {
        scan = set.alt;
    } else if (modifiers & modifier::shift) {
        scan = set.shift;
    }
    return KeyEvent{extended_key(scan), KeyAction::press, modifiers};
}

// The PC scan code of the key that carries a letter or a digit, for Alt with that key.
std::optional<std::uint8_t> alt_scan(char32_t c) {
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr std::uint8_t firsts[] = {0x10, 0x1E, 0x2C};
    if (c >= 'A' && c <= 'Z') {
        c = c - 'A' + 'a';
    }
    for (int r = 0; r < 3; ++r) {
        const std::size_t at = rows[r].find(static_cast<char>(c));
        if (c < 0x80 && at != std::string_view::npos) {
            return static_cast<std::uint8_t>(firsts[r] + at);
        }
    }
    static constexpr std::string_view digits = "1234567890-=";
    const std::size_t at = c < 0x80 ? digits.find(static_cast<char>(c)) : std::string_view::npos;
    if (at != std::string_view::npos) {
        return static_cast<std::uint8_t>(0x78 + at);
    }
    return std::nullopt;
}

// A character typed with modifiers, as the PC keyboard would give it.
KeyEvent character_event(char32_t c, std::uint8_t modifiers) {
    KeyEvent event{};
    event.modifiers = modifiers;
    if (c == 0) { // no character at all; never the empty keystroke that Ctrl+Break leaves
        event.has_key = false;
        return event;
    }
    if (modifiers & modifier::alt) {
        if (const auto scan = alt_scan(c)) {
            event.key = extended_key(*scan);
        } else {
            event.has_key = false;
        }
        return event;
    }
    if (modifiers & modifier::ctrl) {
        if (c >= 'a' && c <= 'z') {
            c = c - 'a' + 'A';
        }
        if (c >= '@' && c <= '_') {
            event.key = character_key(static_cast<std::uint8_t>(c - '@'));
            if (c == '@') {
                event.key = extended_key(scan::ctrl_2);
            }
        } else if (c == '2') {
            event.key = extended_key(scan::ctrl_2);
        } else if (c == ' ') { // Ctrl+Space types a blank where it can be told from Ctrl+2
            event.key = character_key(' ');
        } else if (c == '6') {
            event.key = character_key(code::ctrl_caret);
        } else if (c == '-') {
            event.key = character_key(code::ctrl_underscore);
        } else {
            event.has_key = false;
        }
        return event;
    }
    if (c < 0x80) {
        event.key = character_key(static_cast<std::uint8_t>(c));
    } else if (const auto code = cp437_code(c)) {
        event.key = character_key(*code);
    } else {
        event.has_key = false;
        event.refused = true;
    }
    return event;
}

struct CsiParameters {
    std::array<std::array<unsigned, 3>, 3> values{}; // up to three fields of up to three parts
    std::array<int, 3> parts{};
    int fields = 0;
};

CsiParameters parse_parameters(std::string_view text) {
    CsiParameters p;
    int field = 0;
    int part = 0;
    unsigned value = 0;
    bool digits = false;
    auto store = [&] {
        if (field < 3 && part < 3) {
            p.values[field][part] = digits ? value : 0;
            p.parts[field] = std::max(p.parts[field], part + 1);
        }
        value = 0;
        digits = false;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 0xFFFFFFu);
            digits = true;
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

std::uint8_t modifier_bits(unsigned parameter) {
    if (parameter < 2) {
        return 0;
    }
    const unsigned bits = parameter - 1;
    std::uint8_t result = 0;
    if (bits & 1) {
        result |= modifier::shift;
    }
    if (bits & (2 | 8)) { // Alt, or Meta
        result |= modifier::alt;
    }
    if (bits & 4) {
        result |= modifier::ctrl;
    }
    return result;
}

KeyAction action_of(unsigned event_type) {
    return event_type == 2   ? KeyAction::repeat
           : event_type == 3 ? KeyAction::release
                             : KeyAction::press;
}

std::optional<Named> tilde_key(unsigned number) {
    switch (number) {
    case 1:
    case 7:
        return Named::home;
    case 2:
        return Named::insert;
    case 3:
        return Named::del;
    case 4:
    case 8:
        return Named::end;
    case 5:
        return Named::page_up;
    case 6:
        return Named::page_down;
    case 11:
        return Named::f1;
    case 12:
        return Named::f2;
    case 13:
        return Named::f3;
    case 14:
        return Named::f4;
    case 15:
        return Named::f5;
    case 17:
        return Named::f6;
    case 18:
        return Named::f7;
    case 19:
        return Named::f8;
    case 20:
        return Named::f9;
    case 21:
        return Named::f10;
    case 23:
        return Named::f11;
    case 24:
        return Named::f12;
    default:
        return std::nullopt;
    }
}

std::optional<Named> letter_key(char final_byte) {
    switch (final_byte) {
    case 'A':
        return Named::up;
    case 'B':
        return Named::down;
    case 'C':
        return Named::right;
    case 'D':
        return Named::left;
    case 'H':
        return Named::home;
    case 'F':
        return Named::end;
    case 'P':
        return Named::f1;
    case 'Q':
        return Named::f2;
    case 'R':
        return Named::f3;
    case 'S':
        return Named::f4;
    default:
        return std::nullopt;
    }
}

// Keys that the kitty keyboard protocol reports with numbers of their own.
std::optional<KeyEvent> kitty_functional(unsigned number, std::uint8_t modifiers) {
    auto special = [modifiers](SpecialKey which) {
        KeyEvent event{};
        event.modifiers = modifiers;
        event.special = which;
        event.has_key = false;
        return event;
    };
    switch (number) {
    case 57358:
        return special(SpecialKey::caps_lock);
    case 57359:
        return special(SpecialKey::scroll_lock);
    case 57360:
        return special(SpecialKey::num_lock);
    case 57361: {
        KeyEvent event = special(SpecialKey::print_screen);
        if (modifiers & modifier::ctrl) {
            event.key = extended_key(scan::ctrl_print_screen);
            event.has_key = true;
        }
        return event;
    }
    case 57362:
        return special(SpecialKey::pause);
    case 57441:
    case 57447:
        return special(SpecialKey::shift);
    case 57442:
    case 57448:
        return special(SpecialKey::ctrl);
    case 57443:
    case 57449:
        return special(SpecialKey::alt);
    case 57414:
        return character_event(code::enter, modifiers); // keypad Enter
    default:
        break;
    }
    if (number >= 57399 && number <= 57408) { // keypad digits
        return character_event(static_cast<char32_t>('0' + (number - 57399)), modifiers);
    }
    static constexpr std::string_view keypad_signs = "./*-+";
    if (number >= 57409 && number <= 57413) {
        return character_event(static_cast<char32_t>(keypad_signs[number - 57409]), modifiers);
    }
    static constexpr std::array<Named, 10> keypad_moves = {
        Named::left,      Named::right, Named::up,  Named::down,   Named::page_up,
        Named::page_down, Named::home,  Named::end, Named::insert, Named::del};
    if (number >= 57417 && number <= 57426) {
        return named_key(keypad_moves[number - 57417], modifiers);
    }
    if (number >= 57376 && number <= 57398) { // F13 and beyond: no PC key
        return special(SpecialKey::none);
    }
    return std::nullopt;
}

// The US layout's shifted characters, for terminals that report a key with Shift but not the
// character it types.
char32_t shifted(char32_t c) {
    static constexpr std::string_view plain = "1234567890-=[]\\;',./`";
    static constexpr std::string_view with_shift = "!@#$%^&*()_+{}|:\"<>?~";
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 'A';
    }
    const std::size_t at = c < 0x80 ? plain.find(static_cast<char>(c)) : std::string_view::npos;
    return at == std::string_view::npos ? c : static_cast<char32_t>(with_shift[at]);
}

// A key reported by its character code and modifiers (kitty's CSI u, xterm's modifyOtherKeys):
// the keys that carry a control code of their own first, then the character the key types.
KeyEvent coded_key(char32_t number, std::uint8_t modifiers, char32_t text, bool caps_lock) {
    const bool ctrl = (modifiers & modifier::ctrl) != 0;
    const bool alt = (modifiers & modifier::alt) != 0;
    const bool shift = (modifiers & modifier::shift) != 0;
    switch (number) {
    case 13: // Ctrl+Enter is the line feed
        return alt ? KeyEvent{{}, KeyAction::press, modifiers, SpecialKey::none, false}
                   : character_event(ctrl ? code::ctrl_j : code::enter, 0);
    case 27:
        return alt ? KeyEvent{extended_key(0x01), KeyAction::press, modifiers}
                   : character_event(code::escape, 0);
    case 9:
        if (ctrl || alt) {
            return KeyEvent{extended_key(ctrl ? 0x94 : 0xA5), KeyAction::press, modifiers};
        }
        return shift ? KeyEvent{extended_key(scan::shift_tab), KeyAction::press, modifiers}
                     : character_event(code::tab, 0);
    case 127:
        if (alt) {
            return KeyEvent{extended_key(0x0E), KeyAction::press, modifiers};
        }
        return character_event(ctrl ? code::ctrl_backspace : code::backspace, 0);
    default:
        break;
    }
    // The text the key types, when the terminal reports it, keeps the layout's own characters.
    char32_t c = number;
    if (text != 0 && !ctrl && !alt) {
        c = text;
    } else if (c >= 'a' && c <= 'z') {
        if (shift != caps_lock) { // Shift undoes Caps Lock
            c = c - 'a' + 'A';
        }
    } else if (shift) {
        c = shifted(c);
    }
    return character_event(c, modifiers & (modifier::ctrl | modifier::alt));
}

KeyEvent kitty_key(const CsiParameters& p) {
    const unsigned number = p.values[0][0];
    const std::uint8_t modifiers = p.fields > 1 ? modifier_bits(p.values[1][0]) : 0;
    const KeyAction action = p.fields > 1 ? action_of(p.values[1][1]) : KeyAction::press;
    // Caps Lock adds 64 to the modifier field while it is on.
    const bool caps_lock = p.fields > 1 && p.values[1][0] >= 2 && ((p.values[1][0] - 1) & 64);
    KeyEvent event{};
    if (const auto functional = kitty_functional(number, modifiers)) {
        event = *functional;
    } else {
        event = coded_key(number, modifiers, p.fields > 2 ? p.values[2][0] : 0, caps_lock);
    }
    event.modifiers = modifiers;
    event.action = action;
    return event;
}

} // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& out) {
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (pasting_ && state_ == State::ground) {
            paste_byte(byte, out);
            continue;
        }
        switch (state_) {
        case State::ground:
            ground_byte(byte, out, false);
            break;
        case State::escape:
            // Esc Esc may begin Alt with a key that has a sequence of its own (Esc Esc [ A).
            if (byte == '[' || byte == 'O') {
                state_ = byte == '[' ? State::csi : State::ss3;
                sequence_.clear();
                overlong_ = false;
                alt_prefix_ = double_escape_;
                double_escape_ = false;
                break;
            }
            if (byte == esc) {
                if (double_escape_) {
                    out.push_back(character_event(code::escape, 0));
                }
                double_escape_ = true;
                break;
            }
            if (double_escape_) {
                out.push_back(character_event(code::escape, 0));
                double_escape_ = false;
            }
            if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
                state_ = State::control_string;
                string_escape_ = false;
                string_started_ = false;
                string_opener_ = byte;
            } else if (byte == '\t') { // the Linux console's Shift+Tab
                state_ = State::ground;
                out.push_back(
                    KeyEvent{extended_key(scan::shift_tab), KeyAction::press, modifier::shift});
            } else {
                state_ = State::ground;
                ground_byte(byte, out, true);
            }
            break;
        case State::csi:
            // A Linux console function key: "[[" and one letter.
            if (sequence_ == "[") {
                state_ = State::ground;
                if (byte >= 'A' && byte <= 'E') {
                    out.push_back(named_key(
                        static_cast<Named>(static_cast<int>(Named::f1) + (byte - 'A')), 0));
                }
                break;
            }
            if (byte >= 0x40 && byte <= 0x7E && !(byte == '[' && sequence_.empty())) {
                sequence_.push_back(static_cast<char>(byte));
                state_ = State::ground;
                if (!overlong_) {
                    finish_csi(out);
                }
            } else if (byte < 0x20 || byte > 0x7E) {
                // Not part of a sequence: the sequence is dropped, the byte taken afresh.
                state_ = State::ground;
                ground_byte(byte, out, false);
            } else if (sequence_.size() < sequence_limit) {
                sequence_.push_back(static_cast<char>(byte));
            } else {
                overlong_ = true;
            }
            break;
        case State::ss3:
            state_ = State::ground;
            finish_ss3(byte, out);
            break;
        case State::control_string:
            string_started_ = true;
            // Ends with BEL or with ST (Esc \); nothing of it is kept.
            if (byte == 0x07 || (string_escape_ && byte == '\\')) {
                state_ = State::ground;
            }
            string_escape_ = byte == esc;
            break;
        case State::utf8:
            if ((byte & 0xC0) == 0x80) {
                code_point_ = (code_point_ << 6) | (byte & 0x3F);
                if (--utf8_remaining_ == 0) {
                    state_ = State::ground;
                    finish_utf8(out);
                }
            } else {
                state_ = State::ground;
                out.push_back(KeyEvent{{}, KeyAction::press, 0, SpecialKey::none, false, true});
                ground_byte(byte, out, false);
            }
            break;
        }
    }
}

void KeyDecoder::ground_byte(std::uint8_t byte, std::vector<KeyEvent>& out, bool alt) {
    alt_prefix_ = alt;
    if (byte == esc) {
        state_ = State::escape;
        return;
    }
    if (byte >= 0x80 && !utf8_input_) {
        // Without UTF-8 a byte with the eighth bit set is Alt with the byte below it.
        if (byte >= 0xA0 && byte < 0xFF) {
            out.push_back(character_event(static_cast<char32_t>(byte & 0x7F), modifier::alt));
        }
        return;
    }
    if (byte >= 0x80) {
        if (byte >= 0xC2 && byte <= 0xF4) {
            state_ = State::utf8;
            utf8_remaining_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
            utf8_length_ = utf8_remaining_ + 1;
            code_point_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
        } else {
            out.push_back(KeyEvent{{}, KeyAction::press, 0, SpecialKey::none, false, true});
        }
        return;
    }
    const std::uint8_t modifiers = alt ? modifier::alt : 0;
    if (alt && byte >= 0x20 && byte < 0x7F) {
        out.push_back(character_event(byte, modifier::alt));
        return;
    }
    if (alt) {
        // Alt with a control key: Alt+Backspace has a scan code of its own, the others no key.
        KeyEvent event{{}, KeyAction::press, modifiers, SpecialKey::none, false};
        if (byte == 0x7F) {
            event.key = extended_key(0x0E);
            event.has_key = true;
        }
        out.push_back(event);
        return;
    }
    switch (byte) {
    case 0x00:
        out.push_back(KeyEvent{extended_key(scan::ctrl_2), KeyAction::press, modifiers});
        return;
    case 0x7F: // the Backspace key of today's terminals
    case 0x08:
        out.push_back(KeyEvent{character_key(code::backspace), KeyAction::press, modifiers});
        return;
    default:
        out.push_back(KeyEvent{character_key(byte), KeyAction::press, modifiers});
        return;
    }
}

void KeyDecoder::finish_utf8(std::vector<KeyEvent>& out) {
    const char32_t c = code_point_;
    // The shortest form only: a longer one for the same character is refused.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[utf8_length_] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        out.push_back(KeyEvent{{}, KeyAction::press, 0, SpecialKey::none, false, true});
        return;
    }
    out.push_back(character_event(c, alt_prefix_ ? modifier::alt : 0));
}

void KeyDecoder::finish_ss3(std::uint8_t final_byte, std::vector<KeyEvent>& out) {
    if (const auto named = letter_key(static_cast<char>(final_byte))) {
        out.push_back(named_key(*named, alt_prefix_ ? modifier::alt : 0));
        return;
    }
    static constexpr std::string_view keypad = "pqrstuvwxynkmjo";
    static constexpr std::string_view typed = "0123456789.+-*/";
    if (const std::size_t at = keypad.find(static_cast<char>(final_byte));
        at != std::string_view::npos) {
        out.push_back(character_event(static_cast<char32_t>(typed[at]), 0));
    } else if (final_byte == 'M') {
        out.push_back(character_event(code::enter, 0));
    } else if (final_byte >= 'a' && final_byte <= 'd') { // rxvt: Ctrl with an arrow
        static constexpr Named arrows[] = {Named::up, Named::down, Named::right, Named::left};
        out.push_back(named_key(arrows[final_byte - 'a'], modifier::ctrl));
    }
}

void KeyDecoder::finish_csi(std::vector<KeyEvent>& out) {
    const char final_byte = sequence_.back();
    const std::string_view body(sequence_.data(), sequence_.size() - 1);
    if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) {
        // Replies to the program's own queries: the keyboard flags (CSI ? flags u) and the
        // primary device attributes (CSI ? ... c); any other is dropped.
        if (body[0] == '?' && (final_byte == 'u' || final_byte == 'c')) {
            KeyEvent reply{};
            reply.has_key = false;
            reply.reply = final_byte == 'u' ? TerminalReply::keyboard_flags
                                            : TerminalReply::device_attributes;
            out.push_back(reply);
        }
        return;
    }
    const CsiParameters p = parse_parameters(body);
    const std::uint8_t modifiers = p.fields > 1 ? modifier_bits(p.values[1][0]) : 0;
    const KeyAction action = p.fields > 1 ? action_of(p.values[1][1]) : KeyAction::press;
    auto emit = [&](KeyEvent event) {
        event.action = action;
        out.push_back(event);
    };
    switch (final_byte) {
    case '~':
        if (p.values[0][0] == 200) {
            pasting_ = true;
            paste_end_.clear();
            return;
        }
        if (p.values[0][0] == 27 && p.fields == 3) { // xterm's modifyOtherKeys: 27;mods;code
            KeyEvent event = coded_key(p.values[2][0], modifiers, 0, false);
            event.modifiers = modifiers;
            emit(event);
            return;
        }
        if (const auto named = tilde_key(p.values[0][0])) {
            emit(named_key(*named, modifiers | (alt_prefix_ ? modifier::alt : 0)));
        }
        return;
    case '$': // rxvt: Shift with an editing key
    case '^': // rxvt: Ctrl with an editing key
        if (const auto named = tilde_key(p.values[0][0])) {
            emit(named_key(*named, final_byte == '$' ? modifier::shift : modifier::ctrl));
        }
        return;
    case 'Z': { // Shift+Tab, with Ctrl or Alt as well: Ctrl+Tab and Alt+Tab on the PC
        const std::uint8_t held = modifiers | modifier::shift;
        const std::uint8_t scan_code = (held & modifier::ctrl)  ? 0x94
                                       : (held & modifier::alt) ? 0xA5
                                                                : scan::shift_tab;
        emit(KeyEvent{extended_key(scan_code), KeyAction::press, held});
        return;
    }
    case 'u':
        out.push_back(kitty_key(p));
        return;
    case 'a':
    case 'b':
    case 'c':
    case 'd': { // rxvt: Shift with an arrow
        static constexpr Named arrows[] = {Named::up, Named::down, Named::right, Named::left};
        emit(named_key(arrows[final_byte - 'a'], modifier::shift));
        return;
    }
    default:
        if (const auto named = letter_key(final_byte)) {
            emit(named_key(*named, modifiers | (alt_prefix_ ? modifier::alt : 0)));
        }
        return; // any other sequence is no key
    }
}

void KeyDecoder::paste_byte(std::uint8_t byte, std::vector<KeyEvent>& out) {
    static constexpr std::string_view end_marker = "\x1b[201~";
    if (byte == static_cast<std::uint8_t>(end_marker[paste_end_.size()])) {
        paste_end_.push_back(static_cast<char>(byte));
        if (paste_end_.size() == end_marker.size()) {
            pasting_ = false;
            paste_end_.clear();
        }
        return;
    }
    // Not the end after all: what looked like its start is pasted text, but for the Esc.
    const std::string held = paste_end_.size() > 1 ? paste_end_.substr(1) : std::string();
    paste_end_.clear();
    for (char c : held) {
        paste_text(static_cast<std::uint8_t>(c), out);
    }
    if (byte == esc) {
        paste_end_.push_back(static_cast<char>(byte));
        return;
    }
    paste_text(byte, out);
}

void KeyDecoder::paste_text(std::uint8_t byte, std::vector<KeyEvent>& out) {
    // Pasted text arrives as typed: characters, a line end (CR, LF or both) as Enter, a tab as
    // Tab; no other control byte.
    const bool after_cr = paste_after_cr_;
    paste_after_cr_ = byte == '\r';
    if (byte == '\r' || (byte == '\n' && !after_cr)) {
        out.push_back(character_event(code::enter, 0));
    } else if (byte == '\t') {
        out.push_back(character_event(code::tab, 0));
    } else if (byte >= 0x20 && byte != 0x7F) {
        ground_byte(byte, out, false); // UTF-8 is decoded as typed text is
    }
}

void KeyDecoder::time_out(std::vector<KeyEvent>& out) {
    switch (state_) {
    case State::escape:
        if (double_escape_) {
            out.push_back(character_event(code::escape, 0));
            double_escape_ = false;
        }
        out.push_back(character_event(code::escape, 0));
        state_ = State::ground;
        break;
    case State::utf8:
        out.push_back(KeyEvent{{}, KeyAction::press, 0, SpecialKey::none, false, true});
        state_ = State::ground;
        break;
    case State::ss3:
        // Esc O and nothing after it: Alt+Shift+O, as terminals that send Esc before Alt do.
        out.push_back(character_event('O', modifier::alt));
        state_ = State::ground;
        break;
    case State::control_string:
        if (!string_started_) { // Esc P, Esc X and the like alone: Alt with the letter
            out.push_back(character_event(string_opener_, modifier::alt));
        }
        state_ = State::ground;
        break;
    case State::csi:
        state_ = State::ground;
        break;
    case State::ground:
        break;
    }
}

} // namespace talmeron

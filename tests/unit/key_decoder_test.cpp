// The key decoder, byte syntax and key map together: against the bytes that real terminals send
// for each PC key, against libvterm's own keyboard encoder, and at its edges: the Esc time-out,
// unfinished and overlong sequences, bracketed paste, terminal replies, UTF-8 and the eight-bit
// Alt form. The syntax's tokens and the map's decisions have tests of their own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <vterm.h>

#include "key_notation.hpp"
#include "terminal/key_decoder.hpp"

namespace talmeron {
namespace {

// These are bits of one mask, combined with | in the tables and tested with & in the helpers. They
// are not the modifier numbers inside the sequences, where the field is one more than the sum of
// its bits: Shift alone is 2, Alt alone 3 and Ctrl alone 5.
constexpr std::uint8_t shift = modifier::shift, alt = modifier::alt, ctrl = modifier::ctrl;

using key_notation::characters;
using key_notation::describe;
using key_notation::escaped;
using key_notation::unescape;

// A terminal's bytes may reach the program in reads of any size, so the decoder's result must not
// depend on where a read ends. Tests that run both ways would expose state that is lost or acted
// on too early between two calls of feed.
enum class Feed { whole, byte_by_byte };

struct Decoded {
    std::vector<KeyEvent> events;
    bool timed_out = false; // the decoder still waited after the last byte
};

// Everything the decoder makes of the bytes, with the time-out when it waits after them.
Decoded decode(std::string_view bytes, Feed feed, bool utf8 = true) {
    // A fresh decoder for each call keeps one case from leaving half a sequence or an open paste
    // to the next. The utf8 argument is fixed at construction and decides how bytes from 0x80 up
    // are read.
    KeyDecoder decoder(utf8);
    Decoded decoded;
    if (feed == Feed::whole) {
        decoder.feed(bytes, decoded.events);
    } else {
        // The view is given its length of one explicitly. Built from the pointer alone it would
        // run on to the next NUL, and it would be empty for the NUL byte that stands for Ctrl+2.
        for (const char& byte : bytes) {
            decoder.feed(std::string_view(&byte, 1), decoded.events);
        }
    }
    // The time-out is given at most once, and only when the decoder asks for it. The check after
    // it then requires that one time-out settles whatever was held, so no input can leave the
    // decoder waiting for good.
    if (decoder.waiting()) {
        decoded.timed_out = true;
        decoder.time_out(decoded.events);
    }
    EXPECT_FALSE(decoder.waiting());
    return decoded;
}

// What reaches the keyboard buffer: the presses and repeats that carry a key.
std::vector<Key> buffered(const std::vector<KeyEvent>& events) {
    std::vector<Key> keys;
    // A release event can carry the same key as its press, so has_key() alone would put the
    // character in twice. A repeat does count, as a key held down types again: press, repeat,
    // repeat, release of "a" gives three characters.
    for (const KeyEvent& event : events) {
        if (event.has_key() && event.action != KeyAction::release) {
            keys.push_back(event.key);
        }
    }
    return keys;
}

bool any_refused(const std::vector<KeyEvent>& events) {
    return std::any_of(events.begin(), events.end(),
                       [](const KeyEvent& e) { return e.kind == KeyEvent::Kind::refused; });
}

// What a key should give: the keys for the buffer, the modifiers of their events (where the bytes
// spell them out), and the key the keyboard watcher knows it by.
struct Expect {
    // An empty list is a real expectation: the key must put nothing into the buffer. Alt+Enter and
    // a plain Pause are such keys.
    std::vector<Key> keys;
    std::uint8_t modifiers = 0;
    SpecialKey special = SpecialKey::none;
    // Set for a character that is turned down instead of typed. The comparison is made both ways,
    // so an unexpected refusal fails as surely as a missing one.
    bool refused = false;
};

Expect typed(std::uint8_t code, std::uint8_t modifiers = 0) {
    return {{character_key(code)}, modifiers};
}
Expect ext(std::uint8_t scan, std::uint8_t modifiers = 0) {
    return {{extended_key(scan)}, modifiers};
}
Expect nothing(std::uint8_t modifiers = 0) {
    return {{}, modifiers};
}
// A key known to the watcher normally leaves the buffer alone, so the key argument is empty by
// default. Ctrl+Print is the row that uses it: the watcher sees the print screen key with Ctrl,
// and the buffer also gets the extended key for it.
Expect watched(SpecialKey special, std::uint8_t modifiers = 0, std::optional<Key> key = {}) {
    Expect expect{{}, modifiers, special};
    if (key) {
        expect.keys.push_back(*key);
    }
    return expect;
}
// One key per character with no modifiers, which is what a bracketed paste should give. The two
// bytes of Esc Esc in shared_bytes use it too.
Expect text(std::string_view typed_text) {
    return {characters(typed_text)};
}
Expect refused_character() {
    Expect expect;
    expect.refused = true;
    return expect;
}

// The terminals, in the order of KeyRow::bytes.
enum Terminal : std::size_t {
    xterm,
    kitty_legacy,
    kitty_protocol, // flags 11: press and release events, every key as a sequence
    tmux,           // tmux send-keys
    linux_console,  // the linux terminfo entry
    xterm_application_keys,
    xterm_modify_other_keys,
    xterm_meta_sends_escape,
    kitty_flags_1,
    tmux_in_xterm,
    terminal_count
};

// The order must match the enum. The names also become the suffixes of the parameterised tests, so
// they may hold only letters, digits and underscores. An entry left out would not fail to compile:
// the array would end in a null pointer, from which a std::string is then built.
constexpr std::array<const char*, terminal_count> terminal_names = {
    "xterm",        "kitty_legacy",  "kitty_protocol",         "tmux",
    "linux",        "xterm_appkeys", "xterm_modifyOtherKeys2", "xterm_metaSendsEscape",
    "kitty_flags1", "tmux_in_xterm"};

struct KeyRow {
    // Used in failure traces only. The decoding is judged by the expectation beside it, so a name
    // may explain the circumstances, as in "KP_1 (Num Lock on)".
    std::string key;
    Expect expect;
    // What each terminal sends for it; empty where it sends nothing or cannot send the key.
    std::array<std::string, terminal_count> bytes;
};

// Builds the escaped notation of the tables, where \\e is a backslash and an e, not yet the Esc
// byte; unescape makes the bytes later. Arguments that a pattern does not use are ignored by
// snprintf, which is why b and c can default to 0. Text beyond 95 characters would be cut without
// notice, so a much longer pattern needs a larger buffer.
std::string format(const char* pattern, int a, int b = 0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Ctrl with a letter: its control code in every legacy form, the letter's own key with Ctrl in
// the keyboard protocol and in modifyOtherKeys. tmux in xterm takes Ctrl+B as its prefix.
std::vector<KeyRow> ctrl_letter_rows() {
    std::vector<KeyRow> rows;
    for (int letter = 'a'; letter <= 'z'; ++letter) {
        // The control code is the letter's place in the alphabet. For c this gives 3 and the
        // legacy bytes \x03. The keyboard protocol column becomes four sequences: Ctrl down, 99
        // with modifier field 5, Ctrl up, and 99 up with field 1, because Ctrl has already been
        // let go by then.
        const int code = letter - 'a' + 1;
        const std::string legacy = format("\\x%02x", code);
        rows.push_back({std::string("Ctrl+") + static_cast<char>(letter - 'a' + 'A'),
                        typed(static_cast<std::uint8_t>(code), ctrl),
                        {legacy, legacy,
                         format("\\e[57442u\\e[%d;5u\\e[57442;5:3u\\e[%d;1:3u", letter, letter),
                         legacy, "", legacy, format("\\e[27;5;%d~", letter), legacy,
                         format("\\e[%d;5u", letter), letter == 'b' ? "" : legacy}});
    }
    return rows;
}

// F1 to F12, plain and with Shift, Ctrl or Alt. F1 to F4 are SS3 P to S, in the keyboard protocol
// CSI P to S; the others CSI number ~. The Linux console has its own F1 to F5 and no modified
// forms; in the keyboard protocol the modifier's key comes first and both are let go.
std::vector<KeyRow> function_key_rows() {
    struct FunctionKey {
        int number; // of the CSI ~ form, 0 for F1 to F4
        char final_byte;
        // The order is tied to the helds table below: its entry h belongs to scans[h + 1], with
        // the plain key at 0. Reordering one without the other would pair Ctrl's bytes with
        // Shift's scan code.
        std::array<std::uint8_t, 4> scans; // plain, Shift, Ctrl, Alt
    };
    const FunctionKey keys[] = {
        {0, 'P', {scan::f1, scan::shift_f1, scan::ctrl_f1, scan::alt_f1}},
        {0, 'Q', {scan::f2, scan::shift_f2, scan::ctrl_f2, scan::alt_f2}},
        {0, 'R', {scan::f3, scan::shift_f3, scan::ctrl_f3, scan::alt_f3}},
        {0, 'S', {scan::f4, scan::shift_f4, scan::ctrl_f4, scan::alt_f4}},
        {15, '~', {scan::f5, scan::shift_f5, scan::ctrl_f5, scan::alt_f5}},
        {17, '~', {scan::f6, scan::shift_f6, scan::ctrl_f6, scan::alt_f6}},
        {18, '~', {scan::f7, scan::shift_f7, scan::ctrl_f7, scan::alt_f7}},
        {19, '~', {scan::f8, scan::shift_f8, scan::ctrl_f8, scan::alt_f8}},
        {20, '~', {scan::f9, scan::shift_f9, scan::ctrl_f9, scan::alt_f9}},
        {21, '~', {scan::f10, scan::shift_f10, scan::ctrl_f10, scan::alt_f10}},
        {23, '~', {scan::f11, scan::shift_f11, scan::ctrl_f11, scan::alt_f11}},
        {24, '~', {scan::f12, scan::shift_f12, scan::ctrl_f12, scan::alt_f12}},
    };
    struct Held {
        const char* name;
        std::uint8_t modifiers;
        // The field is one plus the modifier bits, so Shift is 2, Alt is 3 and Ctrl is 5. The
        // value goes both into the function key's own sequence and into the release of the
        // modifier key.
        int parameter; // the modifier field
        int key;       // the modifier key's number in the keyboard protocol
    };
    const Held helds[] = {
        {"Shift+", shift, 2, 57441}, {"Ctrl+", ctrl, 5, 57442}, {"Alt+", alt, 3, 57443}};
    std::vector<KeyRow> rows;
    for (std::size_t n = 0; n < std::size(keys); ++n) {
        const FunctionKey& key = keys[n];
        const std::string name = "F" + std::to_string(n + 1);
        // CSI with the key's number (or 1) and a modifier field, as the keyboard protocol and the
        // modified forms send it.
        const auto csi = [&](int modifiers) {
            // For F1 with Ctrl this gives \e[1;5P, where the 1 only holds the place in front of
            // the modifier field. F5 with Ctrl gives \e[15;5~, as its number already stands there.
            return key.number == 0 ? format("\\e[1;%d%c", modifiers, key.final_byte)
                                   : format("\\e[%d;%d~", key.number, modifiers);
        };
        const std::string plain =
            key.number == 0 ? format("\\eO%c", key.final_byte) : format("\\e[%d~", key.number);
        const std::string protocol_plain =
            key.number == 0 ? format("\\e[%c", key.final_byte) : plain;
        // The first five keys are \e[[A to \e[[E on the Linux console, with a second bracket. From
        // F6 on its sequences are the same as the plain ones elsewhere.
        const std::string linux_console =
            n < 5 ? format("\\e[[%c", 'A' + static_cast<int>(n)) : plain;
        // The release is made from csi(1) by turning the field ;1 into ;1:3, so F6 goes from
        // \e[17;1~ to \e[17;1:3~. Searching with the semicolon matters: a bare 1 would be found in
        // the key number 17 first.
        rows.push_back(
            {name,
             ext(key.scans[0]),
             {plain, plain, protocol_plain + csi(1).replace(csi(1).find(";1"), 2, ";1:3"), plain,
              linux_console, plain, plain, plain, protocol_plain, plain}});
        for (std::size_t h = 0; h < std::size(helds); ++h) {
            const Held& held = helds[h];
            const std::string modified = csi(held.parameter);
            // Four sequences in the order modifier down, key down, modifier up, key up. For
            // Shift+F1 they are \e[57441u, \e[1;2P, \e[57441;2:3u and \e[1;1:3P. The last has
            // field 1 because Shift is up before the function key is.
            const std::string protocol = format("\\e[%du", held.key) + modified +
                                         format("\\e[%d;%d:3u", held.key, held.parameter) +
                                         csi(1).replace(csi(1).find(";1"), 2, ";1:3");
            rows.push_back({held.name + name,
                            ext(key.scans[h + 1], held.modifiers),
                            {modified, modified, protocol, modified, "", modified, modified,
                             modified, modified, modified}});
        }
    }
    return rows;
}

// The measured bytes of every key, terminal by terminal, with what the PC keyboard buffer holds
// for that key.
const std::vector<KeyRow>& key_rows() {
    // The ten strings of a row follow the Terminal enum. In the modifier field Caps Lock adds 64
    // and Num Lock 128, so 129 means no held modifier and 133 means Ctrl with Num Lock on. The
    // expectations leave the locks out, and check_key compares exactly, so the decoder must strip
    // those bits. Where the bytes are shared with another key, the expectation here gives way to
    // the one in shared_bytes.
    static const std::vector<KeyRow> rows = {
        {"a",
         typed('a'),
         {R"(a)", R"(a)", R"(\e[97u\e[97;1:3u)", R"(a)", "", R"(a)", R"(a)", R"(a)", R"(a)",
          R"(a)"}},
        {"z",
         typed('z'),
         {R"(z)", R"(z)", R"(\e[122u\e[122;1:3u)", R"(z)", "", R"(z)", R"(z)", R"(z)", R"(z)",
          R"(z)"}},
        {"Shift+A",
         typed('A', shift),
         {R"(A)", R"(A)", R"(\e[57441u\e[97;2u\e[57441;2:3u\e[97;1:3u)", R"(A)", "", R"(A)",
          R"(\e[27;2;65~)", R"(A)", R"(A)", R"(A)"}},
        {"1",
         typed('1'),
         {R"(1)", R"(1)", R"(\e[49u\e[49;1:3u)", R"(1)", "", R"(1)", R"(1)", R"(1)", R"(1)",
          R"(1)"}},
        {"Space",
         typed(' '),
         {R"(\x20)", R"(\x20)", R"(\e[32u\e[32;1:3u)", R"(\x20)", "", R"(\x20)", R"(\x20)",
          R"(\x20)", R"(\x20)", R"(\x20)"}},
        {"Enter",
         typed(code::enter),
         {R"(\r)", R"(\r)", R"(\e[13u\e[13;1:3u)", R"(\r)", "", R"(\r)", R"(\r)", R"(\r)", R"(\r)",
          R"(\r)"}},
        {"Backspace",
         typed(code::backspace),
         {R"(\x7f)", R"(\x7f)", R"(\e[127u\e[127;1:3u)", R"(\x7f)", R"(\x7f)", R"(\x7f)", R"(\x7f)",
          R"(\x7f)", R"(\x7f)", R"(\x7f)"}},
        {"Ctrl+Backspace",
         typed(code::ctrl_backspace, ctrl),
         {R"(\x08)", R"(\x08)", R"(\e[57442u\e[127;5u\e[57442;5:3u\e[127;1:3u)", "", "", R"(\x08)",
          R"(\x08)", R"(\x08)", R"(\e[127;5u)", R"(\x08)"}},
        {"Tab",
         typed(code::tab),
         {R"(\t)", R"(\t)", R"(\e[9u\e[9;1:3u)", R"(\t)", "", R"(\t)", R"(\t)", R"(\t)", R"(\t)",
          R"(\t)"}},
        {"Shift+Tab",
         ext(scan::shift_tab, shift),
         {R"(\e[Z)", R"(\e[Z)", R"(\e[57441u\e[9;2u\e[57441;2:3u\e[9;1:3u)", R"(\e[Z)", R"(\e\t)",
          R"(\e[Z)", R"(\e[Z)", R"(\e[Z)", R"(\e[9;2u)", R"(\e[Z)"}},
        {"Esc",
         typed(code::escape),
         {R"(\e)", R"(\e)", R"(\e[27u\e[27;1:3u)", R"(\e)", "", R"(\e)", R"(\e)", R"(\e)",
          R"(\e[27u)", R"(\e)"}},
        {"Ctrl+]",
         typed(code::ctrl_bracket, ctrl),
         {R"(\x1d)", R"(\x1d)", R"(\e[57442u\e[93;5u\e[57442;5:3u\e[93;1:3u)", R"(\x1d)", "",
          R"(\x1d)", R"(\e[27;5;93~)", R"(\x1d)", R"(\e[93;5u)", R"(\x1d)"}},
        {"Ctrl+\\",
         typed(code::ctrl_backslash, ctrl),
         {R"(\x1c)", R"(\x1c)", R"(\e[57442u\e[92;5u\e[57442;5:3u\e[92;1:3u)", R"(\x1c)", "",
          R"(\x1c)", R"(\e[27;5;92~)", R"(\x1c)", R"(\e[92;5u)", R"(\x1c)"}},
        {"Ctrl+^ (Ctrl+Shift+6)",
         typed(code::ctrl_caret, ctrl | shift),
         {R"(\x1e)", R"(\x1e)",
          R"(\e[57442u\e[57441;5u\e[54;6u\e[57441;6:3u\e[57442;5:3u\e[54;1:3u)", R"(\x1e)", "",
          R"(\x1e)", R"(\e[27;6;94~)", R"(\x1e)", R"(\e[54;6u)", R"(\x1e)"}},
        {"Ctrl+_ (Ctrl+Shift+-)",
         typed(code::ctrl_underscore, ctrl | shift),
         {R"(\x1f)", R"(\x1f)",
          R"(\e[57442u\e[57441;5u\e[45;6u\e[57441;6:3u\e[57442;5:3u\e[45;1:3u)", R"(\x1f)", "",
          R"(\x1f)", R"(\e[27;6;95~)", R"(\x1f)", R"(\e[45;6u)", R"(\x1f)"}},
        {"Ctrl+2",
         ext(scan::ctrl_2, ctrl),
         {R"(\x00)", R"(\x00)", R"(\e[57442u\e[50;5u\e[57442;5:3u\e[50;1:3u)", R"(\x00)", "",
          R"(\x00)", R"(\e[27;5;50~)", R"(\x00)", R"(\e[50;5u)", R"(\x00)"}},
        {"Ctrl+Space",
         typed(' ', ctrl),
         {R"(\x00)", R"(\x00)", R"(\e[57442u\e[32;5u\e[57442;5:3u\e[32;1:3u)", R"(\x00)", "",
          R"(\x00)", R"(\e[27;5;32~)", R"(\x00)", R"(\e[32;5u)", R"(\x00)"}},
        {"Up",
         ext(scan::up),
         {R"(\e[A)", R"(\e[A)", R"(\e[A\e[1;1:3A)", R"(\e[A)", R"(\e[A)", R"(\eOA)", R"(\e[A)",
          R"(\e[A)", R"(\e[A)", R"(\e[A)"}},
        {"Down",
         ext(scan::down),
         {R"(\e[B)", R"(\e[B)", R"(\e[B\e[1;1:3B)", R"(\e[B)", R"(\e[B)", R"(\eOB)", R"(\e[B)",
          R"(\e[B)", R"(\e[B)", R"(\e[B)"}},
        {"Left",
         ext(scan::left),
         {R"(\e[D)", R"(\e[D)", R"(\e[D\e[1;1:3D)", R"(\e[D)", R"(\e[D)", R"(\eOD)", R"(\e[D)",
          R"(\e[D)", R"(\e[D)", R"(\e[D)"}},
        {"Right",
         ext(scan::right),
         {R"(\e[C)", R"(\e[C)", R"(\e[C\e[1;1:3C)", R"(\e[C)", R"(\e[C)", R"(\eOC)", R"(\e[C)",
          R"(\e[C)", R"(\e[C)", R"(\e[C)"}},
        {"Ctrl+Up",
         ext(scan::ctrl_up, ctrl),
         {R"(\e[1;5A)", R"(\e[1;5A)", R"(\e[57442u\e[1;5A\e[57442;5:3u\e[1;1:3A)", R"(\e[1;5A)", "",
          R"(\e[1;5A)", R"(\e[1;5A)", R"(\e[1;5A)", R"(\e[1;5A)", R"(\e[1;5A)"}},
        {"Ctrl+Down",
         ext(scan::ctrl_down, ctrl),
         {R"(\e[1;5B)", R"(\e[1;5B)", R"(\e[57442u\e[1;5B\e[57442;5:3u\e[1;1:3B)", R"(\e[1;5B)", "",
          R"(\e[1;5B)", R"(\e[1;5B)", R"(\e[1;5B)", R"(\e[1;5B)", R"(\e[1;5B)"}},
        {"Ctrl+Left",
         ext(scan::ctrl_left, ctrl),
         {R"(\e[1;5D)", R"(\e[1;5D)", R"(\e[57442u\e[1;5D\e[57442;5:3u\e[1;1:3D)", R"(\e[1;5D)", "",
          R"(\e[1;5D)", R"(\e[1;5D)", R"(\e[1;5D)", R"(\e[1;5D)", R"(\e[1;5D)"}},
        {"Ctrl+Right",
         ext(scan::ctrl_right, ctrl),
         {R"(\e[1;5C)", R"(\e[1;5C)", R"(\e[57442u\e[1;5C\e[57442;5:3u\e[1;1:3C)", R"(\e[1;5C)", "",
          R"(\e[1;5C)", R"(\e[1;5C)", R"(\e[1;5C)", R"(\e[1;5C)", R"(\e[1;5C)"}},
        {"Home",
         ext(scan::home),
         {R"(\e[H)", R"(\e[H)", R"(\e[H\e[1;1:3H)", R"(\e[1~)", R"(\e[1~)", R"(\eOH)", R"(\e[H)",
          R"(\e[H)", R"(\e[H)", R"(\e[1~)"}},
        {"End",
         ext(scan::end),
         {R"(\e[F)", R"(\e[F)", R"(\e[F\e[1;1:3F)", R"(\e[4~)", R"(\e[4~)", R"(\eOF)", R"(\e[F)",
          R"(\e[F)", R"(\e[F)", R"(\e[4~)"}},
        {"Ctrl+Home",
         ext(scan::ctrl_home, ctrl),
         {R"(\e[1;5H)", R"(\e[1;5H)", R"(\e[57442u\e[1;5H\e[57442;5:3u\e[1;1:3H)", R"(\e[1;5H)", "",
          R"(\e[1;5H)", R"(\e[1;5H)", R"(\e[1;5H)", R"(\e[1;5H)", R"(\e[1;5H)"}},
        {"Ctrl+End",
         ext(scan::ctrl_end, ctrl),
         {R"(\e[1;5F)", R"(\e[1;5F)", R"(\e[57442u\e[1;5F\e[57442;5:3u\e[1;1:3F)", R"(\e[1;5F)", "",
          R"(\e[1;5F)", R"(\e[1;5F)", R"(\e[1;5F)", R"(\e[1;5F)", R"(\e[1;5F)"}},
        {"PgUp",
         ext(scan::page_up),
         {R"(\e[5~)", R"(\e[5~)", R"(\e[5~\e[5;1:3~)", R"(\e[5~)", R"(\e[5~)", R"(\e[5~)",
          R"(\e[5~)", R"(\e[5~)", R"(\e[5~)", R"(\e[5~)"}},
        {"PgDn",
         ext(scan::page_down),
         {R"(\e[6~)", R"(\e[6~)", R"(\e[6~\e[6;1:3~)", R"(\e[6~)", R"(\e[6~)", R"(\e[6~)",
          R"(\e[6~)", R"(\e[6~)", R"(\e[6~)", R"(\e[6~)"}},
        {"Ctrl+PgUp",
         ext(scan::ctrl_page_up, ctrl),
         {R"(\e[5;5~)", R"(\e[5;5~)", R"(\e[57442u\e[5;5~\e[57442;5:3u\e[5;1:3~)", R"(\e[5;5~)", "",
          R"(\e[5;5~)", R"(\e[5;5~)", R"(\e[5;5~)", R"(\e[5;5~)", R"(\e[5;5~)"}},
        {"Ctrl+PgDn",
         ext(scan::ctrl_page_down, ctrl),
         {R"(\e[6;5~)", R"(\e[6;5~)", R"(\e[57442u\e[6;5~\e[57442;5:3u\e[6;1:3~)", R"(\e[6;5~)", "",
          R"(\e[6;5~)", R"(\e[6;5~)", R"(\e[6;5~)", R"(\e[6;5~)", R"(\e[6;5~)"}},
        {"Ins",
         ext(scan::insert),
         {R"(\e[2~)", R"(\e[2~)", R"(\e[2~\e[2;1:3~)", R"(\e[2~)", R"(\e[2~)", R"(\e[2~)",
          R"(\e[2~)", R"(\e[2~)", R"(\e[2~)", R"(\e[2~)"}},
        {"Del",
         ext(scan::del),
         {R"(\e[3~)", R"(\e[3~)", R"(\e[3~\e[3;1:3~)", R"(\e[3~)", R"(\e[3~)", R"(\e[3~)",
          R"(\e[3~)", R"(\e[3~)", R"(\e[3~)", R"(\e[3~)"}},
        {"Alt+A",
         ext(scan::alt_a, alt),
         {R"(\xc3\xa1)", R"(\ea)", R"(\e[57443u\e[97;3u\e[57443;3:3u\e[97;1:3u)", R"(\ea)", "",
          R"(\xc3\xa1)", R"(\e[27;3;97~)", R"(\ea)", R"(\e[97;3u)", R"(\xc3\xa1)"}},
        {"Alt+M",
         ext(scan::alt_m, alt),
         {R"(\xc3\xad)", R"(\em)", R"(\e[57443u\e[109;3u\e[57443;3:3u\e[109;1:3u)", R"(\em)", "",
          R"(\xc3\xad)", R"(\e[27;3;109~)", R"(\em)", R"(\e[109;3u)", R"(\xc3\xad)"}},
        {"Alt+Q",
         ext(scan::alt_q, alt),
         {R"(\xc3\xb1)", R"(\eq)", R"(\e[57443u\e[113;3u\e[57443;3:3u\e[113;1:3u)", R"(\eq)", "",
          R"(\xc3\xb1)", R"(\e[27;3;113~)", R"(\eq)", R"(\e[113;3u)", R"(\xc3\xb1)"}},
        {"Alt+Z",
         ext(scan::alt_z, alt),
         {R"(\xc3\xba)", R"(\ez)", R"(\e[57443u\e[122;3u\e[57443;3:3u\e[122;1:3u)", R"(\ez)", "",
          R"(\xc3\xba)", R"(\e[27;3;122~)", R"(\ez)", R"(\e[122;3u)", R"(\xc3\xba)"}},
        {"Alt+Shift+A",
         ext(scan::alt_a, alt | shift),
         {R"(\xc3\x81)", R"(\eA)",
          R"(\e[57443u\e[57441;3u\e[97;4u\e[57441;4:3u\e[57443;3:3u\e[97;1:3u)", R"(\eA)", "",
          R"(\xc3\x81)", R"(\e[27;4;65~)", R"(\eA)", R"(\e[97;4u)", R"(\xc3\x81)"}},
        {"Alt+1",
         ext(scan::alt_1, alt),
         {R"(\xc2\xb1)", R"(\e1)", R"(\e[57443u\e[49;3u\e[57443;3:3u\e[49;1:3u)", R"(\e1)", "",
          R"(\xc2\xb1)", R"(\e[27;3;49~)", R"(\e1)", R"(\e[49;3u)", R"(\xc2\xb1)"}},
        {"Alt+2",
         ext(scan::alt_2, alt),
         {R"(\xc2\xb2)", R"(\e2)", R"(\e[57443u\e[50;3u\e[57443;3:3u\e[50;1:3u)", R"(\e2)", "",
          R"(\xc2\xb2)", R"(\e[27;3;50~)", R"(\e2)", R"(\e[50;3u)", R"(\xc2\xb2)"}},
        {"Alt+9",
         ext(scan::alt_9, alt),
         {R"(\xc2\xb9)", R"(\e9)", R"(\e[57443u\e[57;3u\e[57443;3:3u\e[57;1:3u)", R"(\e9)", "",
          R"(\xc2\xb9)", R"(\e[27;3;57~)", R"(\e9)", R"(\e[57;3u)", R"(\xc2\xb9)"}},
        {"Alt+0",
         ext(scan::alt_0, alt),
         {R"(\xc2\xb0)", R"(\e0)", R"(\e[57443u\e[48;3u\e[57443;3:3u\e[48;1:3u)", R"(\e0)", "",
          R"(\xc2\xb0)", R"(\e[27;3;48~)", R"(\e0)", R"(\e[48;3u)", R"(\xc2\xb0)"}},
        {"Alt+-",
         ext(scan::alt_minus, alt),
         {R"(\xc2\xad)", R"(\e-)", R"(\e[57443u\e[45;3u\e[57443;3:3u\e[45;1:3u)", R"(\e-)", "",
          R"(\xc2\xad)", R"(\e[27;3;45~)", R"(\e-)", R"(\e[45;3u)", R"(\xc2\xad)"}},
        {"Alt+=",
         ext(scan::alt_equals, alt),
         {R"(\xc2\xbd)", R"(\e=)", R"(\e[57443u\e[61;3u\e[57443;3:3u\e[61;1:3u)", R"(\e=)", "",
          R"(\xc2\xbd)", R"(\e[27;3;61~)", R"(\e=)", R"(\e[61;3u)", R"(\xc2\xbd)"}},
        {"Ctrl+Enter",
         typed(code::ctrl_j, ctrl),
         {R"(\r)", R"(\r)", R"(\e[57442u\e[13;5u\e[57442;5:3u\e[13;1:3u)", "", "", R"(\r)",
          R"(\e[27;5;13~)", R"(\r)", R"(\e[13;5u)", R"(\r)"}},
        {"Shift+Enter",
         typed(code::enter, shift),
         {R"(\r)", R"(\r)", R"(\e[57441u\e[13;2u\e[57441;2:3u\e[13;1:3u)", "", "", R"(\r)",
          R"(\e[27;2;13~)", R"(\r)", R"(\e[13;2u)", R"(\r)"}},
        {"Alt+Enter",
         nothing(alt),
         {"", R"(\e\r)", R"(\e[57443u\e[13;3u\e[57443;3:3u\e[13;1:3u)", R"(\e\r)", "", "", "", "",
          R"(\e[13;3u)", ""}},
        {"Pause",
         watched(SpecialKey::pause),
         {"", R"(\e[57362u)", R"(\e[57362u\e[57362;1:3u)", "", "", "", "", "", R"(\e[57362u)", ""}},
        {"Ctrl+Pause (Break)",
         watched(SpecialKey::pause, ctrl),
         {"", R"(\e[57362;5u)", R"(\e[57442u\e[57362;5u\e[57442;5:3u\e[57362;1:3u)", "", "", "", "",
          "", R"(\e[57362;5u)", ""}},
        {"Ctrl+Alt+Pause",
         watched(SpecialKey::pause, ctrl | alt),
         {"", R"(\e[57362;7u)",
          R"(\e[57442u\e[57443;5u\e[57362;7u\e[57442;7:3u\e[57443;3:3u\e[57362;1:3u)", "", "", "",
          "", "", R"(\e[57362;7u)", ""}},
        {"Ctrl+Scroll_Lock",
         watched(SpecialKey::scroll_lock, ctrl),
         {"", "", R"(\e[57442u\e[57359;5u\e[57442;5:3u\e[57359;1:3u)", "", "", "", "", "", "", ""}},
        {"Ctrl+Num_Lock",
         watched(SpecialKey::num_lock, ctrl),
         {"", "", R"(\e[57442u\e[57360;5u\e[57442;133:3u\e[57360;129:3u)", "", "", "", "", "", "",
          ""}},
        {"Print (PrtSc)",
         watched(SpecialKey::print_screen),
         {"", R"(\e[57361u)", R"(\e[57361u\e[57361;1:3u)", "", "", "", "", "", R"(\e[57361u)", ""}},
        {"Ctrl+Print",
         watched(SpecialKey::print_screen, ctrl, extended_key(scan::ctrl_print_screen)),
         {"", R"(\e[57361;5u)", R"(\e[57442u\e[57361;5u\e[57442;5:3u\e[57361;1:3u)", "", "", "", "",
          "", R"(\e[57361;5u)", ""}},
        {"Shift+Print",
         watched(SpecialKey::print_screen, shift),
         {"", R"(\e[57361;2u)", R"(\e[57441u\e[57361;2u\e[57441;2:3u\e[57361;1:3u)", "", "", "", "",
          "", R"(\e[57361;2u)", ""}},
        {"Alt+Print (SysRq)",
         watched(SpecialKey::print_screen, alt),
         {"", R"(\e[57361;3u)", R"(\e[57443u\e[57361;3u\e[57443;3:3u\e[57361;1:3u)", "", "", "", "",
          "", R"(\e[57361;3u)", ""}},
        {"Caps_Lock (on)",
         watched(SpecialKey::caps_lock),
         {"", "", R"(\e[57358u\e[57358;65:3u)", "", "", "", "", "", "", ""}},
        {"Caps_Lock (off)",
         watched(SpecialKey::caps_lock),
         {"", "", R"(\e[57358;65u\e[57358;65:3u)", "", "", "", "", "", "", ""}},
        {"Num_Lock (on)",
         watched(SpecialKey::num_lock),
         {"", "", R"(\e[57360u\e[57360;129:3u)", "", "", "", "", "", "", ""}},
        {"KP_1 (Num Lock on)",
         typed('1'),
         {R"(1)", R"(1)", R"(\e[57400;129u\e[57400;129:3u)", R"(1)", "", R"(1)", R"(1)", R"(1)",
          R"(1)", R"(1)"}},
        {"KP_Decimal (Num Lock on)",
         typed('.'),
         {R"(.)", R"(.)", R"(\e[57409;129u\e[57409;129:3u)", R"(.)", "", R"(.)", R"(.)", R"(.)",
          R"(.)", R"(.)"}},
        {"Num_Lock (off)",
         watched(SpecialKey::num_lock),
         {"", "", R"(\e[57360;129u\e[57360;129:3u)", "", "", "", "", "", "", ""}},
        {"KP_1 key (Num Lock off: KP_End)",
         ext(scan::end),
         {R"(\e[F)", R"(\e[F)", R"(\e[57424u\e[57424;1:3u)", "", "", R"(\eOF)", R"(\e[F)",
          R"(\e[F)", R"(\e[57424u)", R"(\e[4~)"}},
        {"KP_Enter",
         typed(code::enter),
         {R"(\r)", R"(\r)", R"(\e[57414u\e[57414;1:3u)", R"(\n)", "", R"(\eOM)", R"(\r)", R"(\r)",
          R"(\e[57414u)", R"(\n)"}},
        {"KP_Subtract",
         typed('-'),
         {R"(-)", R"(-)", R"(\e[57412u\e[57412;1:3u)", R"(-)", "", R"(\eOm)", R"(-)", R"(-)",
          R"(-)", R"(-)"}},
        {"KP_Add",
         typed('+'),
         {R"(+)", R"(+)", R"(\e[57413u\e[57413;1:3u)", R"(+)", "", R"(\eOk)", R"(+)", R"(+)",
          R"(+)", R"(+)"}},
        {"Scroll_Lock (1st)",
         watched(SpecialKey::scroll_lock),
         {"", "", R"(\e[57359u\e[57359;1:3u)", "", "", "", "", "", "", ""}},
        {"Scroll_Lock (2nd)",
         watched(SpecialKey::scroll_lock),
         {"", "", R"(\e[57359u\e[57359;1:3u)", "", "", "", "", "", "", ""}},
        {"Shift (left) press",
         watched(SpecialKey::shift),
         {"", "", R"(\e[57441u)", "", "", "", "", "", "", ""}},
        {"Shift (left) release",
         watched(SpecialKey::shift, shift),
         {"", "", R"(\e[57441;2:3u)", "", "", "", "", "", "", ""}},
        {"Shift (right) press",
         watched(SpecialKey::shift),
         {"", "", R"(\e[57447u)", "", "", "", "", "", "", ""}},
        {"Shift (right) release",
         watched(SpecialKey::shift, shift),
         {"", "", R"(\e[57447;2:3u)", "", "", "", "", "", "", ""}},
        {"Ctrl (left) press",
         watched(SpecialKey::ctrl),
         {"", "", R"(\e[57442u)", "", "", "", "", "", "", ""}},
        {"Ctrl (left) release",
         watched(SpecialKey::ctrl, ctrl),
         {"", "", R"(\e[57442;5:3u)", "", "", "", "", "", "", ""}},
        {"Ctrl (right) press",
         watched(SpecialKey::ctrl),
         {"", "", R"(\e[57448u)", "", "", "", "", "", "", ""}},
        {"Ctrl (right) release",
         watched(SpecialKey::ctrl, ctrl),
         {"", "", R"(\e[57448;5:3u)", "", "", "", "", "", "", ""}},
        {"Alt (left) press",
         watched(SpecialKey::alt),
         {"", "", R"(\e[57443u)", "", "", "", "", "", "", ""}},
        {"Alt (left) release",
         watched(SpecialKey::alt, alt),
         {"", "", R"(\e[57443;3:3u)", "", "", "", "", "", "", ""}},
        {"Alt (right) press",
         watched(SpecialKey::alt),
         {"", "", R"(\e[57449u)", "", "", "", "", "", "", ""}},
        {"Alt (right) release",
         watched(SpecialKey::alt, alt),
         {"", "", R"(\e[57449;3:3u)", "", "", "", "", "", "", ""}},
        {"Bracketed paste of \"paste me\"",
         text("paste me"),
         {R"(\e[200~paste\x20me\e[201~)", R"(\e[200~paste\x20me\e[201~)",
          R"(\e[200~paste\x20me\e[201~)", R"(\e[200~paste\x20me\e[201~)", "",
          R"(\e[200~paste\x20me\e[201~)", R"(\e[200~paste\x20me\e[201~)",
          R"(\e[200~paste\x20me\e[201~)", R"(\e[200~paste\x20me\e[201~)",
          R"(\e[200~paste\x20me\e[201~)"}},
        {"Bracketed paste of \"a\\nb\"",
         text("a\rb"),
         {R"(\e[200~a\rb\e[201~)", R"(\e[200~a\nb\e[201~)", R"(\e[200~a\nb\e[201~)",
          R"(\e[200~a\rb\e[201~)", "", R"(\e[200~a\rb\e[201~)", R"(\e[200~a\rb\e[201~)",
          R"(\e[200~a\rb\e[201~)", R"(\e[200~a\nb\e[201~)", R"(\e[200~a\rb\e[201~)"}},
    };
    // The fixed rows and the two generated families are joined once, on the first call, and stay
    // alive for the rest of the run. Callers can therefore hold references into the result across
    // tests.
    static const std::vector<KeyRow> all = [] {
        std::vector<KeyRow> every = rows;
        for (auto family : {ctrl_letter_rows(), function_key_rows()}) {
            every.insert(every.end(), family.begin(), family.end());
        }
        return every;
    }();
    return all;
}

// Bytes that stand for more than one key, and the one key they give: the keys a terminal cannot
// tell apart, and default xterm's Alt, which sends the character + 0x80, the same as typing it.
const std::vector<std::pair<std::string, Expect>>& shared_bytes() {
    // The whole byte string has to match, so an entry affects a key sent as exactly these bytes
    // and not a longer sequence that contains them. The NUL is built with a count because a
    // literal "\0" would convert to an empty string. On UTF-8 terminals Alt+A in xterm's default
    // form is therefore expected as á, code 160, and not as the scan code of Alt+A.
    static const std::vector<std::pair<std::string, Expect>> shared = {
        {"\r", typed(code::enter)},                // Ctrl+M, Ctrl+Enter, Shift+Enter, KP_Enter
        {"\n", typed(code::ctrl_j)},               // tmux's KP_Enter
        {"\x08", typed(code::backspace)},          // Ctrl+Backspace = Ctrl+H
        {std::string(1, '\0'), ext(scan::ctrl_2)}, // Ctrl+Space
        {unescape(R"(\e\t)"),
         ext(scan::shift_tab, shift)},                  // the Linux console's Shift+Tab = Alt+Tab
        {unescape(R"(\e\e)"), text("\x1b\x1b")},        // Alt+Esc = Esc twice
        {unescape(R"(\xc3\xa1)"), typed(160)},          // á, Alt+A
        {unescape(R"(\xc3\xad)"), typed(161)},          // í, Alt+M
        {unescape(R"(\xc3\xb1)"), typed(164)},          // ñ, Alt+Q
        {unescape(R"(\xc3\xba)"), typed(163)},          // ú, Alt+Z
        {unescape(R"(\xc3\x81)"), refused_character()}, // Á, Alt+Shift+A: not in code page 437
        {unescape(R"(\xc2\xb1)"), typed(241)},          // ±, Alt+1
        {unescape(R"(\xc2\xb2)"), typed(253)},          // ², Alt+2
        {unescape(R"(\xc2\xb9)"), refused_character()}, // ¹, Alt+9
        {unescape(R"(\xc2\xb0)"), typed(248)},          // °, Alt+0
        {unescape(R"(\xc2\xad)"), refused_character()}, // soft hyphen, Alt+-
        {unescape(R"(\xc2\xbd)"), typed(171)},          // ½, Alt+=
    };
    return shared;
}

// Returns a reference to the static table or to the caller's own argument, so the argument must
// outlive the result; the rows passed in do. As an example, tmux sends \n for the keypad's Enter,
// and the row's Enter is replaced by Ctrl+J.
const Expect& expected_for(const std::string& bytes, const Expect& of_the_key) {
    for (const auto& [shared, expect] : shared_bytes()) {
        if (shared == bytes) {
            return expect;
        }
    }
    return of_the_key;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    // The search resumes one character after the last hit, which would count overlapping matches
    // too. The parts looked for here, ":3" and the Esc byte, cannot overlap themselves.
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Decodes one key of one terminal and holds the result against its row in several ways: the same
// events however the bytes are split, the right keys in the buffer, no modifiers that the bytes do
// not support, the special key for the watcher, and the number of releases. It returns void
// because the ASSERT inside may leave it early.
void check_key(const KeyRow& row, Terminal terminal) {
    const std::string_view notation = row.bytes[terminal];
    SCOPED_TRACE(row.key + " on " + terminal_names[terminal] + ": " + std::string(notation));
    const std::string bytes = unescape(notation);
    const Expect& expect = expected_for(bytes, row.expect);

    const Decoded whole = decode(bytes, Feed::whole);
    const Decoded split = decode(bytes, Feed::byte_by_byte);
    EXPECT_TRUE(whole.events == split.events) << "fed one byte at a time it decodes differently";
    // A lone Esc is the exception, because nothing in it shows whether a sequence will follow. Any
    // other complete key that had to wait would reach the program late.
    if (bytes != "\x1b") {
        EXPECT_FALSE(whole.timed_out) << "a complete key waited for the time-out";
    }

    // Both sides are turned into text first, so that a failure prints readable keys.
    EXPECT_EQ(describe(buffered(whole.events)), describe(expect.keys));
    EXPECT_EQ(any_refused(whole.events), expect.refused);

    // Where the bytes carry a modifier parameter the event must carry the same modifiers;
    // elsewhere it may know fewer, never others.
    const bool spelled_out = bytes.find(';') != std::string::npos;
    // The modifier check is strict only for bytes with a semicolon. Legacy Ctrl+C is just \x03,
    // and there the event may say Ctrl or nothing, but a Shift or Alt bit would fail because it is
    // outside the expected mask. Events without a key are passed over: the Ctrl press before
    // Ctrl+F1 does not yet report Ctrl as held.
    for (const KeyEvent& event : whole.events) {
        EXPECT_EQ(event.reply, TerminalReply::none);
        if (event.has_key() && event.action != KeyAction::release) {
            if (spelled_out) {
                EXPECT_EQ(int{event.modifiers}, int{expect.modifiers});
            } else {
                EXPECT_EQ(event.modifiers & ~expect.modifiers, 0) << int{event.modifiers};
            }
        }
        // In the keyboard protocol Ctrl, Shift and Alt send events of their own around the key, so
        // these are accepted beside the row's special key. Any other special key would be a wrong
        // decoding.
        const bool modifier_key = event.special == SpecialKey::shift ||
                                  event.special == SpecialKey::ctrl ||
                                  event.special == SpecialKey::alt;
        EXPECT_TRUE(event.special == SpecialKey::none || event.special == expect.special ||
                    modifier_key)
            << "special key " << int(event.special);
    }
    if (expect.special != SpecialKey::none) {
        // The first match is the one that counts. For Ctrl+Pause that is the press with Ctrl held;
        // the release comes after Ctrl is up and carries no modifier. In the rows for a bare
        // release it is the release itself, whose field still names the modifier being let go.
        const auto found =
            std::find_if(whole.events.begin(), whole.events.end(),
                         [&](const KeyEvent& event) { return event.special == expect.special; });
        // This must be an ASSERT: going on would read through the end iterator on the next line.
        ASSERT_NE(found, whole.events.end()) << "no event for the special key";
        EXPECT_EQ(int{found->modifiers}, int{expect.modifiers});
    }

    // The kitty protocol reports each press and each release as a sequence of its own.
    const auto releases =
        std::count_if(whole.events.begin(), whole.events.end(),
                      [](const KeyEvent& event) { return event.action == KeyAction::release; });
    EXPECT_EQ(static_cast<std::size_t>(releases), occurrences(notation, ":3"));
    // One Esc byte starts each sequence, so the count of Esc bytes is the count of events
    // expected; Shift+F1 has four. A paste is left out because its two markers enclose many
    // characters, and each of those is an event without an Esc.
    if (terminal == kitty_protocol && bytes.find("\x1b[200~") == std::string::npos) {
        EXPECT_EQ(whole.events.size(), occurrences(bytes, "\x1b"));
    }
}

class TerminalKeys : public ::testing::TestWithParam<Terminal> {};

TEST_P(TerminalKeys, EveryKeyDecodesToItsPcKey) {
    const Terminal terminal = GetParam();
    for (const KeyRow& row : key_rows()) {
        // An empty string marks a key that the terminal does not send. Decoding it would give no
        // events and fail for the wrong reason.
        if (!row.bytes[terminal].empty()) {
            check_key(row, terminal);
        }
    }
}

// The range stops before terminal_count, so each terminal becomes one test, named from
// terminal_names. A failure then shows at once which terminal is concerned, and the trace in
// check_key names the key.
INSTANTIATE_TEST_SUITE_P(KeyDecoder, TerminalKeys, ::testing::Range(Terminal{0}, terminal_count),
                         [](const ::testing::TestParamInfo<Terminal>& info) {
                             return std::string(terminal_names[info.param]);
                         });

// libvterm's keyboard encoder: the bytes a terminal built on it sends for a key.
class VTermKeyboard {
public:
    explicit VTermKeyboard(bool application_cursor_keys) : vt_(vterm_new(25, 80)) {
        vterm_set_utf8(vt_, 1);
        // The library keeps the this pointer given here, so the object must stay at its address
        // for as long as the terminal lives.
        vterm_output_set_callback(vt_, &VTermKeyboard::collect, this);
        vterm_obtain_state(vt_); // the encoder reads the cursor key mode from the state
        if (application_cursor_keys) {
            // This sequence is DECCKM, the mode in which cursor keys are sent as SS3 instead of
            // CSI. It is written to the terminal as program output would be, hence input_write,
            // and it must follow the creation of the state that records the mode.
            const std::string_view decckm = "\x1b[?1h";
            vterm_input_write(vt_, decckm.data(), decckm.size());
        }
    }
    ~VTermKeyboard() { vterm_free(vt_); }
    // A copy would free the same terminal twice, and the callback would still write to the first
    // object. Declaring these also keeps the compiler from supplying a move.
    VTermKeyboard(const VTermKeyboard&) = delete;
    VTermKeyboard& operator=(const VTermKeyboard&) = delete;

    std::string key(VTermKey key, std::uint8_t modifiers) {
        // Clearing first drops what earlier calls left, including any output produced while the
        // terminal was set up.
        bytes_.clear();
        vterm_keyboard_key(vt_, key, vterm_modifiers(modifiers));
        return bytes_;
    }
    std::string character(char c, std::uint8_t modifiers) {
        bytes_.clear();
        vterm_keyboard_unichar(vt_, static_cast<std::uint32_t>(c), vterm_modifiers(modifiers));
        return bytes_;
    }

private:
    // The bits are translated one by one, so the two sets of constants need not have the same
    // values.
    static VTermModifier vterm_modifiers(std::uint8_t modifiers) {
        return static_cast<VTermModifier>(((modifiers & shift) ? VTERM_MOD_SHIFT : 0) |
                                          ((modifiers & alt) ? VTERM_MOD_ALT : 0) |
                                          ((modifiers & ctrl) ? VTERM_MOD_CTRL : 0));
    }
    // The C library can only call a plain function, so this is static and finds its object through
    // the user pointer registered in the constructor. The output may come in several pieces;
    // appending joins them.
    static void collect(const char* bytes, std::size_t length, void* self) {
        static_cast<VTermKeyboard*>(self)->bytes_.append(bytes, length);
    }

    VTerm* vt_;
    std::string bytes_;
};

// Seven of the eight combinations; Ctrl, Alt and Shift together are not among them.
constexpr std::array<std::uint8_t, 7> modifier_sets = {
    0, shift, ctrl, alt, shift | ctrl, shift | alt, ctrl | alt};

std::string modifier_names(std::uint8_t modifiers) {
    std::string names;
    if (modifiers & ctrl) {
        names += "Ctrl+";
    }
    if (modifiers & alt) {
        names += "Alt+";
    }
    if (modifiers & shift) {
        names += "Shift+";
    }
    return names;
}

// The outcomes a key may have: each is the list of keys that reach the buffer.
using Outcomes = std::vector<std::vector<Key>>;

struct VTermCase {
    std::string name;
    std::string bytes;
    // More than one outcome is listed where the bytes do not settle which key was pressed, or
    // where giving no key is also acceptable. An empty inner list means that no key may reach the
    // buffer and is itself an outcome.
    Outcomes allowed;
    std::optional<std::uint8_t> modifiers; // where every event must carry exactly these
};

// The decoded keys must be one of the allowed outcomes, and never a refused character.
void check_vterm_case(const VTermCase& c) {
    SCOPED_TRACE(c.name + ": " + escaped(c.bytes));
    const Decoded whole = decode(c.bytes, Feed::whole);
    const Decoded split = decode(c.bytes, Feed::byte_by_byte);
    EXPECT_TRUE(whole.events == split.events) << "fed one byte at a time it decodes differently";
    EXPECT_FALSE(any_refused(whole.events));
    const std::vector<Key> keys = buffered(whole.events);
    // Collected only for the failure message, so that it shows the choices beside what was
    // decoded.
    std::string allowed;
    for (const auto& outcome : c.allowed) {
        allowed += describe(outcome) + " ";
    }
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), keys), c.allowed.end())
        << "decoded " << describe(keys) << ", allowed " << allowed;
    // Set for the keys without a character, whose exact modifiers are required. It is left empty
    // for typed characters and editing keys, where the expected keys alone are compared.
    if (c.modifiers) {
        for (const KeyEvent& event : whole.events) {
            EXPECT_EQ(int{event.modifiers}, int{*c.modifiers});
        }
    }
}

// The PC keyboard's scan codes of a key without a character: plain, with Shift, Ctrl, Alt.
// Written as numbers, not by their names, so that this table pins the values of key.hpp.
struct NamedKey {
    VTermKey key;
    const char* name;
    std::array<std::uint8_t, 4> scans;
};

std::vector<NamedKey> named_keys() {
    // Shift repeats the plain scan code for the arrows and the keys around them, while F11 and F12
    // have four codes of their own. They stand in this list because they lie outside the
    // consecutive runs that the loop below counts through for F1 to F10.
    std::vector<NamedKey> keys = {
        {VTERM_KEY_UP, "Up", {0x48, 0x48, 0x8D, 0x98}},
        {VTERM_KEY_DOWN, "Down", {0x50, 0x50, 0x91, 0xA0}},
        {VTERM_KEY_LEFT, "Left", {0x4B, 0x4B, 0x73, 0x9B}},
        {VTERM_KEY_RIGHT, "Right", {0x4D, 0x4D, 0x74, 0x9D}},
        {VTERM_KEY_HOME, "Home", {0x47, 0x47, 0x77, 0x97}},
        {VTERM_KEY_END, "End", {0x4F, 0x4F, 0x75, 0x9F}},
        {VTERM_KEY_PAGEUP, "PgUp", {0x49, 0x49, 0x84, 0x99}},
        {VTERM_KEY_PAGEDOWN, "PgDn", {0x51, 0x51, 0x76, 0xA1}},
        {VTERM_KEY_INS, "Ins", {0x52, 0x52, 0x92, 0xA2}},
        {VTERM_KEY_DEL, "Del", {0x53, 0x53, 0x93, 0xA3}},
        {VTermKey(VTERM_KEY_FUNCTION(11)), "F11", {0x85, 0x87, 0x89, 0x8B}},
        {VTermKey(VTERM_KEY_FUNCTION(12)), "F12", {0x86, 0x88, 0x8A, 0x8C}},
    };
    static const char* const f_names[] = {"F1", "F2", "F3", "F4", "F5",
                                          "F6", "F7", "F8", "F9", "F10"};
    // Each form of F1 to F10 is a run of ten codes. F10, with n = 9, gets 0x44 plain, 0x5D with
    // Shift, 0x67 with Ctrl and 0x71 with Alt. The casts are needed because the sums are int and
    // braces do not allow narrowing.
    for (std::uint8_t n = 0; n < 10; ++n) {
        keys.push_back({VTermKey(VTERM_KEY_FUNCTION(n + 1)),
                        f_names[n],
                        {std::uint8_t(0x3B + n), std::uint8_t(0x54 + n), std::uint8_t(0x5E + n),
                         std::uint8_t(0x68 + n)}});
    }
    return keys;
}

// Ctrl wins over Alt, Alt over Shift.
std::uint8_t scan_with(const std::array<std::uint8_t, 4>& scans, std::uint8_t modifiers) {
    // With neither Ctrl nor Alt the masked Shift bit is itself the index, so it has to be 1 to
    // pick the Shift entry at position 1. Ctrl+Shift+Up takes the Ctrl code 0x8D and Alt+Shift+Up
    // the Alt code 0x98.
    return (modifiers & ctrl) ? scans[2] : (modifiers & alt) ? scans[3] : scans[modifiers & shift];
}

// Enter, Tab, Backspace and Esc: plain, with Shift, Ctrl and Alt.
struct EditingKey {
    VTermKey key;
    const char* name;
    // Indexed 0 for plain, 1 for Shift, 2 for Ctrl and 3 for Alt. These are full keys and not scan
    // codes, since one key may give a character in one form and an extended key in another: Tab
    // types a character, but Shift+Tab is extended.
    std::array<Key, 4> forms;
};

// A key that types a character: the characters plain and with Shift, what Ctrl and Alt give
// (none where they give nothing), and whether the Alt form is the extended keyboard's own.
struct TypingKey {
    char plain, shifted;
    std::optional<Key> with_ctrl, with_alt;
    // When set, giving no key for the Alt form is accepted as well as giving the listed one.
    bool alt_extended_only = false;
};

std::vector<TypingKey> typing_keys() {
    std::vector<TypingKey> keys;
    // Alt with a letter gives the scan code of its key: the rows of the keyboard are numbered on.
    const std::pair<std::string_view, std::uint8_t> letter_rows[] = {
        {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}};
    // The scan codes follow the position on the keyboard and the control codes the alphabet. The
    // letter e is third in its row, so Alt gives 0x10 + 2 = 0x12, while Ctrl gives character 5. M
    // is seventh in the bottom row, hence 0x2C + 6 = 0x32.
    for (const auto& [row, first] : letter_rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const char c = row[i];
            keys.push_back({c, static_cast<char>(c - 'a' + 'A'),
                            character_key(static_cast<std::uint8_t>(c - 'a' + 1)),
                            extended_key(static_cast<std::uint8_t>(first + i))});
        }
    }
    // Of the digits only 2 and 6 give something with Ctrl.
    const std::string_view digits = "1234567890", shifted = "!@#$%^&*()";
    // The two strings run in parallel, so position i gives a digit and the character above it. The
    // 0 comes last, as on the keyboard, and the sum alt_1 + i relies on the scan codes of Alt+1 to
    // Alt+0 being consecutive in that order.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const std::optional<Key> with_ctrl = digits[i] == '2'   ? extended_key(scan::ctrl_2)
                                             : digits[i] == '6' ? character_key(code::ctrl_caret)
                                                                : std::optional<Key>{};
        keys.push_back({digits[i], shifted[i], with_ctrl,
                        extended_key(static_cast<std::uint8_t>(scan::alt_1 + i))});
    }
    const TypingKey others[] = {
        {'-', '_', character_key(code::ctrl_underscore), extended_key(scan::alt_minus)},
        {'=', '+', std::nullopt, extended_key(scan::alt_equals)},
        {'[', '{', character_key(code::escape), extended_key(scan::alt_left_bracket), true},
        {']', '}', character_key(code::ctrl_bracket), extended_key(scan::alt_right_bracket), true},
        {';', ':', std::nullopt, extended_key(scan::alt_semicolon), true},
        {'\'', '"', std::nullopt, extended_key(scan::alt_quote), true},
        {'`', '~', std::nullopt, extended_key(scan::alt_backquote), true},
        {'\\', '|', character_key(code::ctrl_backslash), extended_key(scan::alt_backslash), true},
        {',', '<', std::nullopt, extended_key(scan::alt_comma), true},
        {'.', '>', std::nullopt, extended_key(scan::alt_period), true},
        {'/', '?', std::nullopt, extended_key(scan::alt_slash), true},
        // The space bar types a blank with every modifier.
        {' ', ' ', character_key(' '), character_key(' '), true},
    };
    keys.insert(keys.end(), std::begin(others), std::end(others));
    return keys;
}

Outcomes one_of(std::optional<Key> form, bool may_be_nothing) {
    // A missing form becomes one outcome that is an empty list. Returning no outcomes at all would
    // be different: nothing could match it, and the case would fail even when the decoder rightly
    // gives no key.
    if (!form) {
        return {{}};
    }
    return may_be_nothing ? Outcomes{{*form}, {}} : Outcomes{{*form}};
}

// Works out what a character key may decode to with the given modifiers. Ctrl+Shift+2 shows the
// uncertain case: libvterm is given @ with Ctrl, and either the key of Ctrl+2 or nothing will do.
// Letters are excepted because upper and lower case name the same key, and the space bar because
// Shift does not change its character.
Outcomes typing_outcomes(const TypingKey& key, std::uint8_t modifiers) {
    const bool letter = key.plain >= 'a' && key.plain <= 'z';
    const bool with_shift = (modifiers & shift) != 0;
    // libvterm sends Shift with a character as the shifted character, and the decoder cannot
    // always tell which key typed it: then nothing is as good.
    const bool unknown_key = with_shift && !letter && key.plain != key.shifted;
    const Outcomes with_ctrl = one_of(key.with_ctrl, unknown_key);
    const Outcomes with_alt = one_of(key.with_alt, key.alt_extended_only || unknown_key);
    // With both held, the Ctrl form, the Alt form and no key are all accepted. This branch must
    // come before the two single ones, which would otherwise take the case and admit just one of
    // the forms.
    if ((modifiers & ctrl) && (modifiers & alt)) {
        Outcomes outcomes = with_ctrl;
        outcomes.insert(outcomes.end(), with_alt.begin(), with_alt.end());
        outcomes.push_back({});
        if (key.plain == ' ') {
            outcomes.push_back({extended_key(scan::ctrl_2)}); // Ctrl+Space's own bytes are NUL
        }
        return outcomes;
    }
    if (modifiers & ctrl) {
        return with_ctrl;
    }
    if (modifiers & alt) {
        return with_alt;
    }
    // Without Ctrl and Alt there is no leeway: the plain or the shifted character itself is the
    // single outcome.
    return {{character_key(static_cast<std::uint8_t>(with_shift ? key.shifted : key.plain))}};
}

// Bytes that stand for more than one key give the key of the shared_bytes table.
Outcomes with_shared_bytes(const std::string& bytes, Outcomes outcomes) {
    // A match replaces the whole list instead of adding to it, since such bytes have one agreed
    // meaning. A single NUL from Ctrl+Space must thus decode to the key of Ctrl+2, even though the
    // list for the space bar says a blank.
    for (const auto& [shared, expect] : shared_bytes()) {
        if (shared == bytes) {
            return {expect.keys};
        }
    }
    return outcomes;
}

// Every key libvterm encodes, in every modifier set, and what it may decode to.
std::vector<VTermCase> vterm_cases() {
    std::vector<VTermCase> cases;
    // The keys without a character are encoded in both cursor key modes and must give the same
    // scan codes in each. The keyboard is built inside the loop because the mode is set in its
    // constructor.
    for (const bool application : {false, true}) {
        VTermKeyboard keyboard(application);
        for (const NamedKey& key : named_keys()) {
            for (const std::uint8_t modifiers : modifier_sets) {
                cases.push_back({std::string(application ? "application keys " : "") +
                                     modifier_names(modifiers) + key.name,
                                 keyboard.key(key.key, modifiers),
                                 {{extended_key(scan_with(key.scans, modifiers))}},
                                 modifiers});
            }
        }
    }
    // The editing and character keys below are encoded in the ordinary cursor key mode alone.
    VTermKeyboard keyboard(false);
    const EditingKey editing[] = {
        {VTERM_KEY_ENTER,
         "Enter",
         {character_key(code::enter), character_key(code::enter), character_key(code::ctrl_j),
          extended_key(scan::alt_enter)}},
        {VTERM_KEY_TAB,
         "Tab",
         {character_key(code::tab), extended_key(scan::shift_tab), extended_key(scan::ctrl_tab),
          extended_key(scan::alt_tab)}},
        {VTERM_KEY_BACKSPACE,
         "Backspace",
         {character_key(code::backspace), character_key(code::backspace),
          character_key(code::ctrl_backspace), extended_key(scan::alt_backspace)}},
        {VTERM_KEY_ESCAPE,
         "Esc",
         {character_key(code::escape), character_key(code::escape), character_key(code::escape),
          extended_key(scan::alt_escape)}},
    };
    // Ctrl and Alt are looked at before Shift, so Ctrl+Shift+Enter is expected to give the Ctrl
    // form, Ctrl+J. Shift picks a form of its own only when it is held alone.
    for (const EditingKey& key : editing) {
        for (const std::uint8_t modifiers : modifier_sets) {
            // Ctrl+Tab and the Alt forms are the extended keyboard's own: nothing is as good.
            Outcomes outcomes;
            if ((modifiers & ctrl) && (modifiers & alt)) {
                outcomes = {{key.forms[2]}, {key.forms[3]}, {}};
            } else if (modifiers & ctrl) {
                // Among the Ctrl forms just Ctrl+Tab may also give nothing. Ctrl+Enter,
                // Ctrl+Backspace and Ctrl+Esc have to give their key.
                outcomes = one_of(key.forms[2], key.forms[2] == extended_key(scan::ctrl_tab));
            } else if (modifiers & alt) {
                outcomes = one_of(key.forms[3], true);
            } else {
                outcomes = {{key.forms[(modifiers & shift) ? 1 : 0]}};
            }
            // The bytes are kept in a variable because they serve twice: as the input to decode
            // and as the lookup that may replace the outcomes for keys sharing them.
            const std::string bytes = keyboard.key(key.key, modifiers);
            cases.push_back({modifier_names(modifiers) + key.name, bytes,
                             with_shared_bytes(bytes, outcomes), std::nullopt});
        }
    }
    for (const TypingKey& key : typing_keys()) {
        for (const std::uint8_t modifiers : modifier_sets) {
            // The shifted character is passed along with the Shift bit, so Shift+2 is encoded from
            // @ and not from 2. The label still names the plain key, which keeps the cases for one
            // key together in the traces.
            const char c = (modifiers & shift) ? key.shifted : key.plain;
            const std::string bytes = keyboard.character(c, modifiers);
            cases.push_back({modifier_names(modifiers) + "'" + key.plain + "'", bytes,
                             with_shared_bytes(bytes, typing_outcomes(key, modifiers)),
                             std::nullopt});
        }
    }
    return cases;
}

TEST(KeyDecoderVTerm, EveryEncodedKeyInEveryModifierSet) {
    for (const VTermCase& c : vterm_cases()) {
        check_vterm_case(c);
    }
}

// One decoder fed part by part, with time-outs where a test puts them.
struct Typing {
    KeyDecoder decoder;
    std::vector<KeyEvent> events;

    explicit Typing(bool utf8 = true) : decoder(utf8) {}
    Typing& feed(std::string_view bytes) {
        decoder.feed(bytes, events);
        return *this;
    }
    Typing& time_out() {
        decoder.time_out(events);
        return *this;
    }
    std::vector<Key> keys() const { return buffered(events); }
};

TEST(KeyDecoderEscape, TheTimeOutTellsALoneEscFromTheStartOfASequence) {
    Typing lone;
    lone.feed("\x1b");
    // After a bare Esc nothing may come out yet: an Escape key handed over now could not be taken
    // back if [A followed. The decoder must instead say that it is waiting, which tells the caller
    // to run the time-out.
    EXPECT_TRUE(lone.events.empty());
    EXPECT_TRUE(lone.decoder.waiting());
    lone.time_out();
    EXPECT_EQ(describe(lone.keys()), describe({character_key(code::escape)}));
    EXPECT_FALSE(lone.decoder.waiting());

    Typing together;
    together.feed("\x1b[A");
    EXPECT_EQ(describe(together.keys()), describe({extended_key(scan::up)}));

    // A read may end inside a sequence; only the time-out ends it.
    Typing across_reads;
    across_reads.feed("\x1b").feed("[").feed("A");
    EXPECT_EQ(describe(across_reads.keys()), describe({extended_key(scan::up)}));

    // Once the time-out has passed, the Esc has been delivered as a key and the same [A is
    // ordinary typing. The bytes match those of the Up arrow above; the pause alone makes the
    // difference.
    Typing after_the_time_out;
    after_the_time_out.feed("\x1b").time_out().feed("[A");
    EXPECT_EQ(describe(after_the_time_out.keys()),
              describe({character_key(code::escape), character_key('['), character_key('A')}));
}

TEST(KeyDecoderEscape, EscBeforeAKeyIsAltWithIt) {
    struct Case {
        const char* bytes;
        std::vector<Key> keys;
        std::uint8_t modifiers; // of the last event
    };
    // What follows the second Esc decides. A [ or O makes it the start of a sequence and turns the
    // first Esc into Alt, so \e\e[A is Alt+Up. A letter joins the second Esc alone, so \e\ea is
    // the Escape key and then Alt+A. With Ctrl also in the sequence the scan code is Ctrl's, but
    // the event reports both modifiers.
    const Case cases[] = {
        {R"(\e\e[A)", {extended_key(scan::alt_up)}, alt},                  // Alt+Up
        {R"(\e\eOA)", {extended_key(scan::alt_up)}, alt},                  // application keys
        {R"(\e\e[1;5A)", {extended_key(scan::ctrl_up)}, ctrl | alt},       // Ctrl wins over Alt
        {R"(\e\e)", {character_key(27), character_key(27)}, 0},            // Esc twice
        {R"(\e\ea)", {character_key(27), extended_key(scan::alt_a)}, alt}, // Esc, then Alt+A
        {R"(\ea)", {extended_key(scan::alt_a)}, alt},
        {R"(\e\e\e)", {character_key(27), character_key(27), character_key(27)}, 0},
        {R"(\e\e[3~)", {extended_key(scan::alt_del)}, alt},
        {R"(\e\e[5~)", {extended_key(scan::alt_page_up)}, alt},
        {R"(\e\e[15~)", {extended_key(scan::alt_f5)}, alt},
        {R"(\e\e[1~)", {extended_key(scan::alt_home)}, alt}, // as tmux sends Home
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
            const Decoded decoded = decode(unescape(c.bytes), feed);
            EXPECT_EQ(describe(buffered(decoded.events)), describe(c.keys));
            ASSERT_FALSE(decoded.events.empty());
            // The last event is looked at because a leading Esc may come out as a key of its own
            // with no modifiers, as in the Esc, then Alt+A row.
            EXPECT_EQ(int{decoded.events.back().modifiers}, int{c.modifiers});
        }
    }
}

TEST(KeyDecoderSequences, AnUnfinishedSequenceGoesAtTheTimeOutAndNothingAfterItIsLost) {
    // The sequences stop at different points: right after the bracket, inside a parameter, after a
    // colon, and inside control strings that have no terminator yet.
    const char* const unfinished[] = {
        R"(\e[)",       R"(\e[1;5)", R"(\e[15;2)", R"(\e[57442;5:)", R"(\e]11;rgb:0000/00)",
        R"(\eP>|kitty)"};
    for (const char* bytes : unfinished) {
        SCOPED_TRACE(bytes);
        Typing typing;
        typing.feed(unescape(bytes));
        EXPECT_TRUE(typing.decoder.waiting());
        typing.time_out();
        EXPECT_FALSE(typing.decoder.waiting());
        EXPECT_TRUE(typing.keys().empty());
        EXPECT_FALSE(any_refused(typing.events));
        // The x shows that the state was really left. If the decoder were still inside a CSI
        // sequence it would take the x as the final byte, and inside a control string as more of
        // the text, so the key would be lost. The Down arrow then shows that a new sequence starts
        // properly.
        typing.feed("x\x1b[B");
        EXPECT_EQ(describe(typing.keys()),
                  describe({character_key('x'), extended_key(scan::down)}));
    }
}

TEST(KeyDecoderSequences, RxvtModifiedKeysAndTheKeyAfterThem) {
    struct Case {
        const char* bytes;
        Key key;
        std::uint8_t modifiers;
    };
    // In the standard syntax $ is an intermediate byte that a final byte should follow, yet here
    // it ends the key. A decoder that kept to the syntax would swallow the next character. The
    // device replies tested further down include a mode report where $ really is intermediate and
    // y ends it.
    const Case cases[] = {
        {R"(\e[3$)", extended_key(scan::del), shift}, // rxvt's Shift forms end with '$'
        {R"(\e[2$)", extended_key(scan::insert), shift},
        {R"(\e[7$)", extended_key(scan::home), shift},
        {R"(\e[3^)", extended_key(scan::ctrl_del), ctrl}, // its Ctrl forms with '^'
        {R"(\e[5^)", extended_key(scan::ctrl_page_up), ctrl},
        {R"(\e[8^)", extended_key(scan::ctrl_end), ctrl},
        {R"(\e[a)", extended_key(scan::up), shift}, // Shift with an arrow
        {R"(\e[d)", extended_key(scan::left), shift},
        {R"(\eOa)", extended_key(scan::ctrl_up), ctrl}, // Ctrl with an arrow
        {R"(\eOc)", extended_key(scan::ctrl_right), ctrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
            // The letter appended has to come out as itself, right behind the key. That proves
            // that the key was complete with its last byte and that nothing was held back or taken
            // from what follows.
            const Decoded decoded = decode(unescape(c.bytes) + "a", feed);
            EXPECT_FALSE(decoded.timed_out);
            EXPECT_EQ(describe(buffered(decoded.events)), describe({c.key, character_key('a')}));
            ASSERT_FALSE(decoded.events.empty());
            EXPECT_EQ(int{decoded.events.front().modifiers}, int{c.modifiers});
        }
    }
}

TEST(KeyDecoderSequences, AnOverlongSequenceIsDroppedWholeAndWhatFollowsIsKept) {
    const std::size_t limit = KeyDecoder::sequence_limit;
    // A sequence of exactly the limit, Esc and final byte included, still decodes.
    const std::string within = "\x1b[" + std::string(limit - 6, '0') + "1;5A";
    // Guards the arithmetic: two bytes for Esc and the bracket, limit - 6 zeros and the four bytes
    // 1;5A make exactly the limit. The leading zeros leave the first parameter at 1, so the
    // sequence still means Ctrl+Up.
    ASSERT_EQ(within.size(), limit);
    // The lengths run from one byte over the limit to several times it, with the excess in digits
    // or in semicolons. The point is the same for each: the decoder has to go on looking for the
    // final byte after it has given up on the contents, or the remaining digits would come out as
    // typed text.
    const std::string overlong[] = {
        "\x1b[" + std::string(limit - 5, '0') + "1;5A", // one byte more than the limit
        "\x1b[" + std::string(limit + 1, '1') + "A",
        "\x1b[" + std::string(4 * limit, ';') + "5A",
        "\x1b[1;" + std::string(1000, '5') + "~",
        "\x1b[" + std::string(limit + 1, '0') + "1;5A",
    };
    for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
        EXPECT_EQ(describe(buffered(decode(within, feed).events)),
                  describe({extended_key(scan::ctrl_up)}));
        for (const std::string& bytes : overlong) {
            SCOPED_TRACE(bytes.size());
            // The b follows straight after the dropped sequence, so losing it would mean that the
            // decoder skipped too far, and any additional key that it stopped skipping too soon.
            // The Left arrow and the c check that later sequences and characters are unaffected.
            const Decoded decoded = decode(bytes + "b\x1b[Dc", feed);
            EXPECT_FALSE(decoded.timed_out);
            EXPECT_EQ(describe(buffered(decoded.events)),
                      describe({character_key('b'), extended_key(scan::left), character_key('c')}));
        }
    }
}

TEST(KeyDecoderPaste, PastedTextArrivesAsTypedCharactersOnly) {
    struct Case {
        const char* name;
        const char* pasted;
        std::vector<Key> keys;
        bool refused = false;
    };
    const Key enter = character_key(code::enter), tab = character_key(code::tab);
    // A line feed right after a carriage return belongs to it, so \r\n is one Enter, while \n\r is
    // two. Tab is kept, but other control bytes are dropped, and an Esc is removed without taking
    // the characters behind it along: \eOAz leaves OAz and not an arrow and z. Pasted text thus
    // cannot press function keys or Ctrl+C.
    const Case cases[] = {
        {"plain text", "paste me", characters("paste me")},
        {"line ends: CR, LF and CR LF are one Enter each",
         R"(a\rb\nc\r\nd\n\re)",
         {character_key('a'), enter, character_key('b'), enter, character_key('c'), enter,
          character_key('d'), enter, enter, character_key('e')}},
        {"blank lines", R"(a\r\n\r\nb)", {character_key('a'), enter, enter, character_key('b')}},
        {"a tab is Tab", R"(1\t2)", {character_key('1'), tab, character_key('2')}},
        {"no other control byte", R"(a\x01\x03\x07\x08\x7f\x00\x1ab)", characters("ab")},
        {"an Esc that does not end the paste", R"(x\ey)", characters("xy")},
        {"keys' sequences are text", R"(\eOAz)", characters("OAz")},
        {"UTF-8 as typed", R"(\xc3\xa9\xc2\xbd)", {character_key(130), character_key(171)}},
        {"a character that code page 437 lacks is refused",
         R"(\xc3\xa9\xe2\x82\xac!)",
         {character_key(130), character_key('!')},
         true},
        {"a character cut short is refused and what follows kept", R"(\xc3!)", characters("!"),
         true},
        {"almost the end marker", R"(\e[201x)", characters("[201x")},
        {"an Esc before a sequence", R"(\e[2Jz)", characters("[2Jz")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The markers are added here, so the table holds just the text between them. Its entries
        // are in escaped notation, which lets a row contain a NUL byte.
        const std::string bytes = "\x1b[200~" + unescape(c.pasted) + "\x1b[201~";
        for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
            // After the paste, keys are keys again.
            const Decoded decoded = decode(bytes + "\x03\x1b[A", feed);
            std::vector<Key> expected = c.keys;
            // The same byte \x03 that the paste dropped must be Ctrl+C again as soon as the end
            // marker has passed, and \e[A must be the arrow.
            expected.push_back(character_key(code::ctrl_c));
            expected.push_back(extended_key(scan::up));
            EXPECT_EQ(describe(buffered(decoded.events)), describe(expected));
            EXPECT_EQ(any_refused(decoded.events), c.refused);
        }
    }
}

TEST(KeyDecoderPaste, APasteWhoseEndNeverComesEndsAtAQuietGap) {
    struct Case {
        const char* name;
        const char* bytes; // after the paste's start
        // What the buffer should hold after the time-out. Bytes kept back as a possible end marker
        // are released as text without their Esc, so ab\e[20 gives ab[20. Half a UTF-8 character
        // cannot be completed any more and is refused.
        std::vector<Key> held_keys;
        bool refused;
    };
    const Case cases[] = {
        {"text", "12", characters("12"), false},
        {"a line end",
         R"(1
)",
         {character_key('1'), character_key(code::enter)},
         false},
        {"the start of the end marker", R"(ab\e[20)", characters("ab[20"), false},
        {"an Esc", R"(ab\e)", characters("ab"), false},
        {"a character cut short", R"(a\xc3)", characters("a"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Typing typing;
        typing.feed("\x1b[200~" + unescape(c.bytes));
        // The decoder waits even when the text so far is complete, because the paste itself is
        // still open. Without this the caller would have no reason to run the time-out, and keys
        // pressed later would count as pasted text.
        EXPECT_TRUE(typing.decoder.waiting());
        typing.time_out();
        EXPECT_FALSE(typing.decoder.waiting());
        EXPECT_EQ(describe(typing.keys()), describe(c.held_keys));
        EXPECT_EQ(any_refused(typing.events), c.refused);
        // Keys are keys again: the Up arrow, and an Esc of its own.
        typing.feed("\x1b[A\x1b").time_out();
        // The events of the paste are still in the list, so the expectation starts with the held
        // keys and adds the two new ones. The final Esc needed a time-out of its own, now that it
        // is a key again.
        std::vector<Key> expected = c.held_keys;
        expected.push_back(extended_key(scan::up));
        expected.push_back(character_key(code::escape));
        EXPECT_EQ(describe(typing.keys()), describe(expected));
    }
}

TEST(KeyDecoderReplies, TerminalRepliesAndControlStringsAreNoKeys) {
    // Ctrl+F3 is \e[1;5R in the function key rows, while \e[12;40R and \e[2;1R here are no keys,
    // so the final R does not decide by itself. An X10 mouse report goes on for three bytes after
    // its M. Those bytes may be printable or may not be valid UTF-8, and they have to be swallowed
    // uncounted as text or as refusals.
    const char* const replies[] = {
        R"(\e[?64;1;2;6;9;15;16;17;18;21;22;28c)", // xterm's device attributes
        R"(\e[?0u\e[?62;c)",                       // kitty: keyboard flags, device attributes
        R"(\e[?11u)",
        R"(\e[?1;2c)",                     // tmux
        R"(\e[>41;379;0c)",                // secondary device attributes
        R"(\e[?2004;1$y)",                 // a mode report, with its intermediate byte
        R"(\e]11;rgb:0000/0000/0000\e\\)", // OSC ended by ST
        R"(\e]10;rgb:ffff/ffff/ffff\x07)", // OSC ended by BEL
        R"(\eP>|XTerm(379)\e\\)",          // DCS
        R"(\eP1$r0m\e\\)",
        R"(\ePx\e[Ay\e\\)",  // an Esc inside the string
        R"(\e_Gi=1;OK\e\\)", // APC
        R"(\e^private\e\\)", // PM
        R"(\e[M !!)",        // X10 mouse reports: button and place as three bytes
        R"(\e[M#\xff\x80)",  // of any value, in any place
        R"(\e[32;1;1M)",     // urxvt's mouse report
        R"(\e[<0;12;40M)",   // SGR mouse report
        R"(\e[12;40R)",      // a cursor position report, never F3
        R"(\e[2;1R)",
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
            // The a is the test for the end of the reply. If the decoder stopped too early, part
            // of the reply would appear before it as typed text; if too late, the a itself would
            // be missing.
            const Decoded decoded = decode(unescape(reply) + "a", feed);
            EXPECT_EQ(describe(buffered(decoded.events)), describe({character_key('a')}));
            EXPECT_FALSE(any_refused(decoded.events));
            EXPECT_FALSE(decoded.timed_out);
        }
    }
}

TEST(KeyDecoderUtf8, CharactersOfCodePage437AreTypedAndOthersRefused) {
    struct Case {
        const char* bytes;
        // A code here is the character's number in code page 437, not its Unicode value: é is
        // U+00E9 but types 130.
        std::optional<std::uint8_t> code; // none: refused with a beep
    };
    const Case cases[] = {
        {R"(\xc3\xa9)", 130},        // é
        {R"(\xc2\xbd)", 171},        // ½
        {R"(\xc3\x87)", 128},        // Ç
        {R"(\xc2\xa3)", 156},        // £
        {R"(\xe2\x96\x91)", 176},    // ░
        {R"(\xe2\x89\xa5)", 242},    // ≥
        {R"(\xc2\xa0)", 255},        // no-break space
        {R"(\xe2\x82\xac)", {}},     // €
        {R"(\xc3\x81)", {}},         // Á
        {R"(\xf0\x9f\x98\x80)", {}}, // an emoji
        {R"(\xe4\xb8\xad)", {}},     // a CJK character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
            const Decoded decoded = decode(unescape(c.bytes), feed);
            EXPECT_FALSE(decoded.timed_out);
            // Two, three or four bytes have to give a single event, so a refused emoji causes one
            // refusal and not four. As an ASSERT it also protects the access to the first event
            // below.
            ASSERT_EQ(decoded.events.size(), 1u);
            const KeyEvent& event = decoded.events.front();
            if (c.code) {
                EXPECT_EQ(describe(buffered(decoded.events)), describe({character_key(*c.code)}));
                EXPECT_FALSE(event.kind == KeyEvent::Kind::refused);
            } else {
                EXPECT_TRUE(event.kind == KeyEvent::Kind::refused);
                EXPECT_FALSE(event.has_key());
            }
        }
    }
}

TEST(KeyDecoderUtf8, InvalidUtf8IsRefusedAndTheNextKeyKept) {
    // Several entries would decode to a real character if the rules of UTF-8 were not enforced:
    // \xe0\x83\xa9 spells é in three bytes instead of two. It has to be refused all the same.
    const char* const invalid[] = {
        R"(\x80)", // a continuation byte alone
        R"(\xbf\xbf)",
        R"(\xff)",
        R"(\xfe)",
        R"(\xc0\xaf)", // overlong forms
        R"(\xc1\xbf)",
        R"(\xe0\x80\xaf)",
        R"(\xe0\x83\xa9)", // é, overlong
        R"(\xf0\x80\x83\xa9)",
        R"(\xed\xa0\x80)",     // a surrogate
        R"(\xf4\x90\x80\x80)", // beyond U+10FFFF
        R"(\xf5\x80\x80\x80)",
        R"(\xc3)", // cut short by the next key
        R"(\xe2\x82)",
        R"(\xf0\x9f\x98)",
    };
    for (const char* bytes : invalid) {
        SCOPED_TRACE(bytes);
        for (const Feed feed : {Feed::whole, Feed::byte_by_byte}) {
            // The z comes directly after the bad bytes. For a character cut short, such as
            // \xe2\x82, the decoder must see that z cannot continue it, refuse what it has, and
            // then treat z as a new key instead of discarding it too.
            const Decoded decoded = decode(unescape(bytes) + "z\x1b[C", feed);
            EXPECT_EQ(describe(buffered(decoded.events)),
                      describe({character_key('z'), extended_key(scan::right)}));
            // At least one refusal is required, without fixing the number. A run of invalid bytes
            // may count as one refusal or as several.
            EXPECT_TRUE(any_refused(decoded.events));
            for (const KeyEvent& event : decoded.events) {
                // Comparing the two conditions with != requires exactly one of them: an event is a
                // refusal or carries a key, not both and not neither.
                EXPECT_TRUE((event.kind == KeyEvent::Kind::refused) != event.has_key());
            }
        }
    }
    // Cut short by the time-out.
    Typing typing;
    typing.feed("\xe2\x82").time_out();
    EXPECT_TRUE(typing.keys().empty());
    EXPECT_TRUE(any_refused(typing.events));
}

TEST(KeyDecoderKitty, RepeatsTypeReleasesDoNotInEitherOrder) {
    struct Case {
        const char* name;
        const char* bytes;
        std::vector<Key> keys;
        std::vector<KeyAction> actions;
    };
    const KeyAction press = KeyAction::press, repeat = KeyAction::repeat,
                    release = KeyAction::release;
    // The number after the colon is the kind of event: 2 is a repeat, 3 a release, and without it
    // the event is a press. In the Ctrl+A row the A is let go while Ctrl is still down, so its
    // release has the full Ctrl field and would decode to character 1 again if the release were
    // not told apart.
    const Case cases[] = {
        {"a held",
         R"(\e[97u\e[97;1:2u\e[97;1:2u\e[97;1:3u)",
         characters("aaa"),
         {press, repeat, repeat, release}},
        {"Up held",
         R"(\e[A\e[1;1:2A\e[1;1:3A)",
         {extended_key(scan::up), extended_key(scan::up)},
         {press, repeat, release}},
        {"Ctrl+A, A released first",
         R"(\e[57442u\e[97;5u\e[97;5:3u\e[57442;5:3u)",
         {character_key(1)},
         {press, press, release, release}},
        {"PgDn released", R"(\e[6~\e[6;1:3~)", {extended_key(scan::page_down)}, {press, release}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decode(unescape(c.bytes), Feed::byte_by_byte);
        EXPECT_EQ(describe(buffered(decoded.events)), describe(c.keys));
        std::vector<KeyAction> actions;
        // The actions are gathered from all events, including those of the Ctrl key, which never
        // reach the buffer. This is why the Ctrl+A row lists four actions for a single key.
        for (const KeyEvent& event : decoded.events) {
            actions.push_back(event.action);
        }
        EXPECT_TRUE(actions == c.actions);
    }
}

TEST(KeyDecoderKitty, KeysWithoutAPcKeyAreNoKeysAndACharacterIsRefusedOnce) {
    struct Case {
        const char* name;
        const char* bytes;
        int refusals;
    };
    // The number before the semicolon is the key's code, and 8364 is U+20AC, the euro sign. Held
    // down it is refused twice, for the press and for the repeat. Keys with no PC counterpart are
    // different: they are ignored without a refusal, so a modifier such as Super does not beep.
    const Case cases[] = {
        {"left Super", R"(\e[57444u\e[57444;1:3u)", 0},
        {"right Hyper", R"(\e[57451u\e[57451;1:3u)", 0},
        {"Menu", R"(\e[57363u\e[57363;1:3u)", 0},
        {"a media key", R"(\e[57428u\e[57428;1:3u)", 0},
        {"F13", R"(\e[57376u\e[57376;1:3u)", 0},
        {"keypad Begin", R"(\e[57427u)", 0},
        {"Ctrl+Super, Super let go first", R"(\e[57442u\e[57444;5u\e[57444;5:3u\e[57442;5:3u)", 0},
        // A character that code page 437 lacks beeps when typed, not again when let go.
        {"the euro sign pressed and let go", R"(\e[8364u\e[8364;1:3u)", 1},
        {"the euro sign held", R"(\e[8364u\e[8364;1:2u\e[8364;1:3u)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decode(unescape(c.bytes), Feed::whole);
        // No case in the table may type anything, not even the one that includes Ctrl, because
        // Ctrl and Super are both modifiers.
        EXPECT_TRUE(buffered(decoded.events).empty());
        const auto refusals =
            std::count_if(decoded.events.begin(), decoded.events.end(), [](const KeyEvent& event) {
                return event.kind == KeyEvent::Kind::refused;
            });
        EXPECT_EQ(refusals, c.refusals);
    }
}

TEST(KeyDecoderKitty, CapsLockAndNumLockInTheModifierField) {
    struct Case {
        const char* bytes;
        Key key;
    };
    // The field is one plus the bits: 65 is Caps Lock (64), 66 adds Shift (1), 69 adds Ctrl (4)
    // instead, and 129 is Num Lock (128). In \e[97;66;97u the third field gives the text itself.
    // Keypad digits have codes of their own, so 57399 is 0 and needs no lock bit to say so.
    const Case cases[] = {
        {R"(\e[97;65u)", character_key('A')},       // a with Caps Lock on
        {R"(\e[49;65u)", character_key('1')},       // no capital of a digit
        {R"(\e[97;65;65u)", character_key('A')},    // the associated text
        {R"(\e[97;66;97u)", character_key('a')},    // the text wins: Shift undid Caps Lock
        {R"(\e[97;66u)", character_key('a')},       // Shift undoes Caps Lock
        {R"(\e[97;69u)", character_key(1)},         // Ctrl+A with Caps Lock
        {R"(\e[57400;129u)", character_key('1')},   // keypad 1 with Num Lock on
        {R"(\e[57417u)", extended_key(scan::left)}, // keypad Left with Num Lock off
        {R"(\e[57399u)", character_key('0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(describe(buffered(decode(unescape(c.bytes), Feed::whole).events)),
                  describe({c.key}));
    }
}

TEST(KeyDecoderEightBit, WithoutUtf8TheEighthBitIsAlt) {
    struct Case {
        std::uint8_t byte;
        std::optional<Key> key; // none: no key
    };
    // Taking 0x80 off the byte leaves the character typed with Alt: 0xE1 becomes 0x61, the letter
    // a. The scan code belongs to the key, so 0xC1, a capital A, gives the same one. 0xFF would
    // leave 0x7F, which is not a character, and is expected to give no key.
    const Case cases[] = {
        {0xE1, extended_key(scan::alt_a)},     // a
        {0xC1, extended_key(scan::alt_a)},     // A
        {0xED, extended_key(scan::alt_m)},     // m
        {0xF1, extended_key(scan::alt_q)},     // q
        {0xFA, extended_key(scan::alt_z)},     // z
        {0xB1, extended_key(scan::alt_1)},     // 1
        {0xB0, extended_key(scan::alt_0)},     // 0
        {0xAD, extended_key(scan::alt_minus)}, // -
        {0xBD, extended_key(scan::alt_equals)},
        {0x80, std::nullopt}, // C1 control codes are no keys
        {0x9B, std::nullopt},
        {0xFF, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.byte});
        const Decoded decoded = decode(
            std::string{static_cast<char>(c.byte), 'a', '\x1b', '[', 'A'}, Feed::whole, false);
        // The a and the Up arrow follow in the same input. They matter most for 0x9B, which as a
        // C1 code introduces a control sequence: if it were taken that way here, the a would be
        // its final byte and vanish.
        std::vector<Key> expected;
        if (c.key) {
            expected.push_back(*c.key);
        }
        expected.push_back(character_key('a'));
        expected.push_back(extended_key(scan::up));
        EXPECT_EQ(describe(buffered(decoded.events)), describe(expected));
        EXPECT_FALSE(any_refused(decoded.events));
        if (c.key) {
            // The first event belongs to the byte under test, as the a and the arrow come after
            // it. The rows without a key skip this, since their first event is already another
            // key.
            EXPECT_EQ(int{decoded.events.front().modifiers}, int{alt});
        }
    }
}

// No sequence may put the empty keystroke of Ctrl+Break into the buffer: Break reaches the
// keyboard watcher as the Pause key with Ctrl.
TEST(KeyDecoderEdges, NoSequenceTypesTheEmptyKeystroke) {
    // These sequences carry a key code that is zero or left out, in the CSI u form and in the one
    // with 27 in front, with and without modifiers. Read literally, such a code would make a key
    // of value zero.
    const char* const sequences[] = {R"(\e[u)",    R"(\e[0u)",   R"(\e[0;1u)", R"(\e[27;1;0~)",
                                     R"(\e[0;5u)", R"(\e[0;3u)", R"(\e[;;u)"};
    for (const char* bytes : sequences) {
        SCOPED_TRACE(bytes);
        const std::vector<Key> keys = buffered(decode(unescape(bytes), Feed::whole).events);
        // Other results are left open: a sequence here may give no key or some different key, as
        // long as this one does not appear.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), ctrl_break_key), 0);
    }
}

} // namespace
} // namespace talmeron

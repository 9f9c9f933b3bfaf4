// The key map alone: the PC key of each token, where the map decides it (precedence of the
// modifiers, the keys without a PC counterpart, the keyboard watcher's keys, the replies).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "terminal/key_map.hpp"

namespace talmeron {
namespace {

// Hands hand-made tokens to append_key and compares the events it appends with the expected ones,
// so a failure here points at the map rather than at the splitting of bytes into tokens. The
// builders below make the tokens of the left column, ext and typed most of the events of the right
// one. CSI rows also run through parse_csi_parameters, so they rest on that parser too. An empty
// list of events says that the token yields nothing, which differs from one KeyEvent::without_key:
// that is an event, and it still carries its modifiers and action.
constexpr std::uint8_t shift = modifier::shift, alt = modifier::alt, ctrl = modifier::ctrl;

// The other builders start from this one; fields it does not set keep the defaults of KeyToken.
// The flag stands for an Esc before the key, apart from any modifier number in the parameters:
// token_of(TokenKind::ss3, 'S', true) is expected to give Alt+F4.
KeyToken token_of(TokenKind kind, char final_byte = 0, bool with_alt = false) {
    KeyToken token;
    token.kind = kind;
    token.final_byte = final_byte;
    token.alt = with_alt;
    return token;
}

KeyToken text(std::string_view bytes) {
    KeyToken token = token_of(TokenKind::text);
    token.text = bytes;
    return token;
}

// Takes a Unicode code point, while the expected side counts in code page 437: U+00E9 goes in and
// typed(130) comes out.
KeyToken character(char32_t c, bool with_alt = false) {
    KeyToken token = token_of(TokenKind::character, 0, with_alt);
    token.character = c;
    return token;
}

KeyToken control(std::uint8_t byte, bool with_alt = false) {
    KeyToken token = token_of(TokenKind::control, 0, with_alt);
    // The byte shares the field that holds the code point of a character token, so the kind alone
    // tells the two apart.
    token.character = byte;
    return token;
}

// The modifier number is one more than the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8: "1;7" is 7 -
// 1 = 6, Ctrl and Alt, and "1;9" leaves 8, Meta. A part after a colon is the action, so "5;3:3" is
// key 5 with Alt, let go.
KeyToken csi(std::string_view parameters, char final_byte, bool with_alt = false) {
    KeyToken token = token_of(TokenKind::csi, final_byte, with_alt);
    token.parameters = parse_csi_parameters(parameters);
    return token;
}

// Sets no parameters, so these rows check that the prefix and the final byte decide: '?' with 'c'
// is the device attributes, '>' with 'c' gives nothing.
KeyToken reply(char prefix, char final_byte) {
    KeyToken token = token_of(TokenKind::reply, final_byte);
    token.prefix = prefix;
    return token;
}

// The modifiers are expected as they were held, even where one of them alone chose the scan code:
// Ctrl+Alt+Up is scan::ctrl_up with ctrl | alt.
KeyEvent ext(std::uint8_t scan_code, std::uint8_t modifiers = 0) {
    return KeyEvent::for_key(extended_key(scan_code), modifiers);
}

KeyEvent typed(std::uint8_t code, std::uint8_t modifiers = 0) {
    return KeyEvent::for_key(character_key(code), modifiers);
}

TEST(KeyMap, TheKeyOfEachToken) {
    constexpr KeyAction release = KeyAction::release;
    struct Case {
        const char* name;
        KeyToken token;
        std::vector<KeyEvent> events;
    };
    // The same number means different things by its place. In "97;65" the 65 is the modifier
    // field, 65 - 1 = 64, Caps Lock; in "97;2;65" it is the reported text, 'A'. With the final 'u'
    // the key comes first ("9;3" is Tab with Alt), but after a leading 27 with '~' the modifiers
    // come before it ("27;5;9" is Tab with Ctrl). Num Lock adds 128, so 129 on the keypad's 5
    // leaves no modifier to report and types '5'.
    const Case cases[] = {
        {"a text is a key for each character", text("a1 "), {typed('a'), typed('1'), typed(' ')}},
        {"a character of code page 437", character(U'é'), {typed(130)}},
        {"a character that code page 437 lacks", character(U'€'), {KeyEvent::refused_character()}},
        {"Alt with a letter", character('a', true), {ext(scan::alt_a, alt)}},
        {"Alt with a capital", character('Q', true), {ext(scan::alt_q, alt)}},
        {"Alt with the digit row", character('=', true), {ext(scan::alt_equals, alt)}},
        {"Alt with a key the PC gives nothing for",
         character('[', true),
         {KeyEvent::without_key(alt)}},
        {"Alt with a character beyond ASCII", character(U'é', true), {KeyEvent::without_key(alt)}},
        {"NUL is Ctrl+2", control(0), {ext(scan::ctrl_2)}},
        {"DEL is Backspace", control(0x7F), {typed(code::backspace)}},
        {"BS is Backspace", control(0x08), {typed(code::backspace)}},
        {"CR is Enter", control('\r'), {typed(code::enter)}},
        {"a control byte is its code", control(0x0B), {typed(code::ctrl_k)}},
        {"Esc Tab is the Linux console's Shift+Tab",
         control('\t', true),
         {ext(scan::shift_tab, shift)}},
        {"Alt+Backspace", control(0x7F, true), {ext(scan::alt_backspace, alt)}},
        {"Alt with another control byte", control('\r', true), {KeyEvent::without_key(alt)}},
        {"Ctrl+Up", csi("1;5", 'A'), {ext(scan::ctrl_up, ctrl)}},
        {"Ctrl wins over Alt", csi("1;7", 'A'), {ext(scan::ctrl_up, ctrl | alt)}},
        {"Alt wins over Shift", csi("1;4", 'H'), {ext(scan::alt_home, alt | shift)}},
        {"Esc before a cursor key is Alt", csi("", 'B', true), {ext(scan::alt_down, alt)}},
        {"Meta counts as Alt", csi("1;9", 'D'), {ext(scan::alt_left, alt)}},
        {"a release", csi("5;3:3", '~'), {ext(scan::alt_page_up, alt).with_action(release)}},
        {"Home and End of the Linux console and rxvt", csi("7", '~'), {ext(scan::home)}},
        {"an unknown number", csi("99;5", '~'), {}},
        {"an unknown final", csi("1;5", 'Y'), {}},
        {"modifyOtherKeys: Ctrl+Tab", csi("27;5;9", '~'), {ext(scan::ctrl_tab, ctrl)}},
        {"modifyOtherKeys: Shift with a letter", csi("27;2;97", '~'), {typed('A', shift)}},
        {"Shift+Tab with Ctrl is Ctrl+Tab", csi("1;6", 'Z'), {ext(scan::ctrl_tab, ctrl | shift)}},
        {"Ctrl+Alt+Tab", csi("9;7", 'u'), {ext(scan::ctrl_tab, ctrl | alt)}},
        {"Alt+Tab", csi("9;3", 'u'), {ext(scan::alt_tab, alt)}},
        {"Ctrl+Enter is the line feed", csi("13;5", 'u'), {typed(code::ctrl_j, ctrl)}},
        {"Alt+Enter gives nothing", csi("13;3", 'u'), {KeyEvent::without_key(alt)}},
        {"Ctrl+Alt+Backspace", csi("127;7", 'u'), {ext(scan::alt_backspace, ctrl | alt)}},
        {"Alt+Esc", csi("27;3", 'u'), {ext(scan::alt_escape, alt)}},
        {"Ctrl+Esc is Esc", csi("27;5", 'u'), {typed(code::escape, ctrl)}},
        {"Ctrl with a letter", csi("107;5", 'u'), {typed(code::ctrl_k, ctrl)}},
        {"Ctrl+6 is Ctrl+^", csi("54;5", 'u'), {typed(code::ctrl_caret, ctrl)}},
        {"Ctrl with a key that has no control code",
         csi("49;5", 'u'),
         {KeyEvent::without_key(ctrl)}},
        {"Shift with a digit, no text reported", csi("49;2", 'u'), {typed('!', shift)}},
        {"Alt+Shift with a digit is Alt with it",
         csi("49;4", 'u'),
         {ext(scan::alt_1, alt | shift)}},
        {"modifyOtherKeys: Alt+Shift+=", csi("27;4;61", '~'), {ext(scan::alt_equals, alt | shift)}},
        {"the reported text wins", csi("97;2;65", 'u'), {typed('A', shift)}},
        {"Caps Lock gives the capital", csi("97;65", 'u'), {typed('A')}},
        {"Ctrl+PrtSc carries its key",
         csi("57361;5", 'u'),
         {KeyEvent::for_key(extended_key(scan::ctrl_print_screen), ctrl,
                            SpecialKey::print_screen)}},
        {"PrtSc alone", csi("57361", 'u'), {KeyEvent::without_key(0, SpecialKey::print_screen)}},
        {"Ctrl+Pause let go",
         csi("57362;5:3", 'u'),
         {KeyEvent::without_key(ctrl, SpecialKey::pause).with_action(release)}},
        {"right Ctrl", csi("57448;5", 'u'), {KeyEvent::without_key(ctrl, SpecialKey::ctrl)}},
        {"Scroll Lock", csi("57359", 'u'), {KeyEvent::without_key(0, SpecialKey::scroll_lock)}},
        {"keypad 5 with Num Lock", csi("57404;129", 'u'), {typed('5')}},
        {"keypad Home with Ctrl", csi("57423;5", 'u'), {ext(scan::ctrl_home, ctrl)}},
        {"keypad Enter", csi("57414", 'u'), {typed(code::enter)}},
        {"Super", csi("57444", 'u'), {KeyEvent::without_key()}},
        {"a refused character let go types nothing",
         csi("8364;1:3", 'u'),
         {KeyEvent::without_key().with_action(release)}},
        {"a refused character typed", csi("8364", 'u'), {KeyEvent::refused_character()}},
        {"rxvt: Shift+Del", csi("3", '$'), {ext(scan::del, shift)}},
        {"rxvt: Ctrl+PgDn", csi("6", '^'), {ext(scan::ctrl_page_down, ctrl)}},
        {"rxvt: Shift+Right", csi("", 'c'), {ext(scan::right, shift)}},
        {"SS3: F2", token_of(TokenKind::ss3, 'Q'), {ext(scan::f2)}},
        {"SS3 with Esc before it: Alt+F4",
         token_of(TokenKind::ss3, 'S', true),
         {ext(scan::alt_f4, alt)}},
        {"SS3: the keypad's 7", token_of(TokenKind::ss3, 'w'), {typed('7')}},
        {"SS3: the keypad's Enter", token_of(TokenKind::ss3, 'M'), {typed(code::enter)}},
        {"SS3: rxvt's Ctrl+Down", token_of(TokenKind::ss3, 'b'), {ext(scan::ctrl_down, ctrl)}},
        {"SS3: unknown", token_of(TokenKind::ss3, 'Z'), {}},
        {"the Linux console's F5", token_of(TokenKind::linux_function, 'E'), {ext(scan::f5)}},
        {"the Linux console: no F6", token_of(TokenKind::linux_function, 'F'), {}},
        {"the keyboard flags",
         reply('?', 'u'),
         {KeyEvent::terminal_reply(TerminalReply::keyboard_flags)}},
        {"the device attributes",
         reply('?', 'c'),
         {KeyEvent::terminal_reply(TerminalReply::device_attributes)}},
        {"another reply", reply('>', 'c'), {}},
        {"a mode report", reply('?', 'y'), {}},
        {"a paste's start", token_of(TokenKind::paste_start), {}},
        {"a paste's end", token_of(TokenKind::paste_end), {}},
        {"invalid UTF-8", token_of(TokenKind::invalid), {KeyEvent::refused_character()}},
    };
    for (const Case& c : cases) {
        // The checks below sit on the same source lines for all rows, so the name is what tells
        // which row failed.
        SCOPED_TRACE(c.name);
        // Made anew for each row, because append_key adds to what the vector holds; events left
        // from an earlier row would upset the count.
        std::vector<KeyEvent> events;
        append_key(c.token, events);
        // Must stop the test, since the loop indexes c.events by the size of events and a longer
        // result would read past its end. The rows after a wrong count are therefore not run,
        // while an event that merely differs lets the loop go on.
        ASSERT_EQ(events.size(), c.events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Compares whole events, so a right key with a wrong modifier, action or special key
            // fails too. The casts to int print numbers, where a byte-sized field would come out
            // as a character.
            EXPECT_TRUE(events[i] == c.events[i])
                << "event " << i << ": kind " << int(events[i].kind) << ", code "
                << int(events[i].key.code) << ", scan " << int(events[i].key.scan) << ", modifiers "
                << int(events[i].modifiers) << ", action " << int(events[i].action) << ", special "
                << int(events[i].special);
        }
    }
}

} // namespace
} // namespace talmeron

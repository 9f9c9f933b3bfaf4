#include <string>

#include <gtest/gtest.h>

#include "terminal/screen_renderer.hpp"
#include "terminal/terminal_sequences.hpp"

namespace talmeron {
namespace {

struct RendererFixture : ::testing::Test {
    ScreenModel screen{80, 25};
    ScreenRenderer renderer{RenderOptions{}};

    std::string frame() { return renderer.render(screen, 80, 25); }
    void type_at_cursor(char c) { screen.place(static_cast<std::uint8_t>(c)); }
};

TEST_F(RendererFixture, FirstFrameSetsColoursAndClears) {
    EXPECT_EQ(frame(), "\x1b[0;37;40m\x1b[?25l\x1b[H\x1b[2J");
    EXPECT_EQ(frame(), ""); // nothing changed
}

TEST_F(RendererFixture, ACharacterTypedAtTheEndIsOneByte) {
    screen.set_cursor_shape(CursorShape::underline);
    frame();
    type_at_cursor('4');
    EXPECT_EQ(frame(), "4");
    type_at_cursor('2');
    EXPECT_EQ(frame(), "2");
}

TEST_F(RendererFixture, BackspaceAtTheEndIsThreeBytes) {
    screen.set_cursor_shape(CursorShape::underline);
    type_at_cursor('4');
    type_at_cursor('2');
    frame();
    screen.store(1, 2, ' ');
    screen.move_cursor(1, 2);
    EXPECT_EQ(frame(), "\b \b");
}

TEST_F(RendererFixture, CursorShapeAndVisibility) {
    frame();
    screen.set_cursor_shape(CursorShape::underline);
    EXPECT_EQ(frame(), "\x1b[4 q\x1b[?25h");
    screen.set_cursor_shape(CursorShape::half_block);
    EXPECT_EQ(frame(), "\x1b[2 q");
    screen.set_cursor_shape(CursorShape::hidden);
    EXPECT_EQ(frame(), "\x1b[?25l");
}

TEST_F(RendererFixture, GlyphsAsUtf8) {
    frame();
    screen.store(1, 1, 0xF8);
    screen.store(1, 2, 0x01);
    screen.store(1, 3, 0xFF);
    EXPECT_EQ(frame(), "°☺\u00A0");
}

TEST_F(RendererFixture, TheTextAreaScrollsAsTheTerminalScrolls) {
    for (int row = 1; row <= 24; ++row) {
        screen.store(row, 1, static_cast<std::uint8_t>('A' + row % 26));
    }
    screen.store(25, 1, 'Z');
    frame();
    screen.scroll_text_area();
    // A scroll region of rows 1 to 24, one line feed at its foot; nothing else to draw.
    EXPECT_EQ(frame(), "\x1b[1;24r\x1b[24H\n\x1b[r");
}

TEST_F(RendererFixture, DistantChangesMoveTheCursorAbsolutely) {
    frame();
    screen.store(10, 40, 'x');
    screen.store(10, 42, 'y'); // one unchanged cell between: written again, not jumped
    EXPECT_EQ(frame(), "\x1b[10;40Hx y");
}

TEST_F(RendererFixture, ClippedToASmallerTerminal) {
    frame();
    screen.store(1, 79, 'x');
    screen.store(20, 1, 'y');
    EXPECT_EQ(renderer.render(screen, 60, 15), "");
}

TEST(ScreenRenderer, WithoutColourOrUtf8) {
    ScreenModel screen{80, 25};
    ScreenRenderer renderer{{.utf8 = false, .eight_bit = std::nullopt, .colour = false}};
    EXPECT_EQ(renderer.render(screen, 80, 25), "\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
    screen.store(1, 1, 0xF8);
    screen.store(1, 2, 0x01);
    EXPECT_EQ(renderer.render(screen, 80, 25), "\xF8 ");
}

// In an 8-bit locale each glyph is the byte of that character set, here Latin-1, or a plain
// stand-in where the set has none.
TEST(ScreenRenderer, InTheLocalesEightBitCharacterSet) {
    const auto latin1 = [](char32_t c) -> std::optional<std::uint8_t> {
        return c < 0x100 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : std::nullopt;
    };
    ScreenModel screen{80, 25};
    ScreenRenderer renderer{
        {.utf8 = false, .eight_bit = eight_bit_glyphs(latin1), .colour = false}};
    renderer.render(screen, 80, 25);
    const std::uint8_t codes[] = {0xF8, 0x82, 0x9C, 0xF1, 0xC4, 0xBA, 0xC9, 0xB3,
                                  0xB0, 0xDB, 0x01, 0x18, 0xE0, 0xFF, 'A'};
    for (int i = 0; i < static_cast<int>(std::size(codes)); ++i) {
        screen.store(1, i + 1, codes[i]);
    }
    // ° é £ ± ─ ║ ╔ │ ░ █ ☺ ↑ α, the no-break space (Latin-1 has one), A.
    EXPECT_EQ(renderer.render(screen, 80, 25), "\xB0\xE9\xA3\xB1-|+|##???\xA0"
                                               "A");
}

// A screen of printable ASCII alone is the same bytes in every character set, so that the
// first frame need not wait for the locale; any other cell makes the character set matter.
TEST(ScreenRenderer, AsciiAloneIsTheSameInEveryCharacterSet) {
    ScreenModel screen{80, 25};
    EXPECT_TRUE(ScreenRenderer::ascii_alone(screen));
    screen.store(1, 1, ' ');
    screen.store(9, 1, 'E');
    screen.store(25, 80, '~');
    ASSERT_TRUE(ScreenRenderer::ascii_alone(screen));
    const auto latin1 = [](char32_t c) -> std::optional<std::uint8_t> {
        return c < 0x100 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : std::nullopt;
    };
    const RenderOptions sets[] = {
        {.utf8 = true, .eight_bit = std::nullopt, .colour = true},
        {.utf8 = false, .eight_bit = std::nullopt, .colour = true},
        {.utf8 = false, .eight_bit = eight_bit_glyphs(latin1), .colour = true}};
    std::string first;
    for (const RenderOptions& options : sets) {
        ScreenRenderer renderer{options};
        const std::string frame = renderer.render(screen, 80, 25);
        if (first.empty()) {
            first = frame;
        }
        EXPECT_EQ(frame, first);
    }
    // A glyph of the code page, a control code's glyph, the house, the bytes around ASCII.
    for (const std::uint8_t code : {0xF8, 0x10, 0x00, 0x1F, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(code));
        screen.store(5, 40, code);
        EXPECT_FALSE(ScreenRenderer::ascii_alone(screen));
        screen.store(5, 40, ' ');
    }
}

// The character set known after the first frame: the glyphs from then on are in its bytes, and
// what was drawn before is not drawn again.
TEST(ScreenRenderer, TheCharacterSetAfterTheFirstFrame) {
    ScreenModel screen{80, 25};
    ScreenRenderer renderer{{.utf8 = true, .eight_bit = std::nullopt, .colour = false}};
    screen.store(1, 1, 'A');
    EXPECT_EQ(renderer.render(screen, 80, 25), "\x1b[0m\x1b[?25l\x1b[H\x1b[2JA");
    const auto latin1 = [](char32_t c) -> std::optional<std::uint8_t> {
        return c < 0x100 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(c)) : std::nullopt;
    };
    renderer.set_options({.utf8 = false, .eight_bit = eight_bit_glyphs(latin1), .colour = false});
    screen.store(1, 2, 0xF8);
    EXPECT_EQ(renderer.render(screen, 80, 25), "\xB0");
}

TEST_F(RendererFixture, ABlankTypedAtTheEndIsOneByte) {
    screen.set_cursor_shape(CursorShape::underline);
    type_at_cursor('4');
    frame();
    type_at_cursor(' '); // the cell already shows a blank: only the cursor moves
    EXPECT_EQ(frame(), " ");
}

// A move to the right over cells the terminal shows is written as those glyphs when that is no
// longer than the cursor movement.
TEST_F(RendererFixture, MovesRightOverShownCells) {
    struct Case {
        const char* shown;
        int to_column;
        const char* bytes;
    };
    const Case cases[] = {
        {"ab", 3, "ab"},                // 2 bytes against 3 for CSI C
        {"abcd", 5, "abcd"},            // 4 against 4 for CSI 4 C
        {"abcde", 6, "\x1b[5C"},        // 5 against 4
        {"\xF8", 2, "\xC2\xB0"},        // a degree sign is 2 bytes as UTF-8
        {"\xF8\xF8\xF8", 4, "\x1b[3C"}, // three are 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ScreenModel model{80, 25};
        ScreenRenderer renderer{RenderOptions{}};
        model.set_cursor_shape(CursorShape::underline);
        model.move_cursor(1, 1);
        renderer.render(model, 80, 25);
        for (const char* p = c.shown; *p != 0; ++p) {
            model.place(static_cast<std::uint8_t>(*p));
        }
        model.move_cursor(1, 1);
        renderer.render(model, 80, 25);
        model.move_cursor(1, c.to_column);
        EXPECT_EQ(renderer.render(model, 80, 25), c.bytes);
    }
}

TEST(ScreenRenderer, TheLastTextPlacesTheCursorForTheShell) {
    ScreenModel screen{80, 25};
    ScreenRenderer renderer{RenderOptions{}};
    EXPECT_EQ(renderer.last_text(screen).row, 0); // nothing drawn: the cursor stays
    renderer.render(screen, 80, 25);
    screen.move_cursor(11, 1);
    EXPECT_EQ(renderer.last_text(screen).row, 11);
    EXPECT_FALSE(renderer.last_text(screen).ends_within_row);
    screen.move_cursor(11, 8);
    EXPECT_TRUE(renderer.last_text(screen).ends_within_row);
}

std::string give_back(const sequence::GiveBack& what) {
    char bytes[sequence::give_back_capacity];
    return {bytes, sequence::give_back(what, bytes, sizeof bytes)};
}

// The way out undoes the set-up in reverse: flags, paste, scroll region, attributes, cursor shape
// and visibility; then the cursor below the last text.
TEST(TerminalSequences, TheGiveBackUndoesTheSetUp) {
    EXPECT_EQ(give_back({}), "\x1b[r\x1b[0m\x1b[0 q\x1b[?25h");
    EXPECT_EQ(give_back({.keyboard_flags_pushed = true,
                         .bracketed_paste = true,
                         .last_row = 11,
                         .line_end = true}),
              "\x1b[<u\x1b[?2004l\x1b[r\x1b[0m\x1b[0 q\x1b[?25h\x1b[11H\r\n");
    EXPECT_EQ(give_back({.linux_console = true, .last_row = 1000}),
              "\x1b[r\x1b[0m\x1b[?0c\x1b[?25h\x1b[1000H");
    // A terminal made shorter than the last text's row: below its bottom row, on a line of its
    // own, wherever the text ended.
    for (const bool line_end : {false, true}) {
        EXPECT_EQ(give_back({.last_row = 23, .line_end = line_end, .terminal_rows = 20}),
                  "\x1b[r\x1b[0m\x1b[0 q\x1b[?25h\x1b[20H\r\n");
    }
    EXPECT_EQ(give_back({.last_row = 20, .line_end = false, .terminal_rows = 20}),
              "\x1b[r\x1b[0m\x1b[0 q\x1b[?25h\x1b[20H");
    // The longest fits.
    EXPECT_LT(give_back({true, true, false, 2147483647, true}).size(),
              sequence::give_back_capacity);
}

} // namespace
} // namespace talmeron

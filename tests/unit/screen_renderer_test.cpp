#include <string>

#include <gtest/gtest.h>

#include "terminal/screen_renderer.hpp"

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
    ScreenRenderer renderer{{.utf8 = false, .colour = false}};
    EXPECT_EQ(renderer.render(screen, 80, 25), "\x1b[0m\x1b[?25l\x1b[H\x1b[2J");
    screen.store(1, 1, 0xF8);
    screen.store(1, 2, 0x01);
    EXPECT_EQ(renderer.render(screen, 80, 25), "\xF8 ");
}

TEST(ScreenRenderer, RestorePutsTheCursorBelowTheText) {
    ScreenModel screen{80, 25};
    ScreenRenderer renderer{RenderOptions{}};
    renderer.render(screen, 80, 25);
    screen.move_cursor(11, 1);
    EXPECT_EQ(renderer.restore(screen), "\x1b[0m\x1b[0 q\x1b[?25h\x1b[11H");
    screen.move_cursor(11, 8);
    EXPECT_EQ(renderer.restore(screen), "\x1b[0m\x1b[0 q\x1b[?25h\x1b[11H\r\n");
}

} // namespace
} // namespace talmeron

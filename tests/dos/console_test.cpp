/*
 * Checks console input and output against the emulated machine. Each input test replaces the
 * fixture's device with a scripted list of keys, then reads them through getch(). Output tests
 * print with dos::printf and read the result back as cells, from text memory or from the graphics
 * pixels.
 */
#include <gtest/gtest.h>

#include "tests/dos/dos_fixture.h"
#include "view/cell_view.h"

namespace {

using dos::getch;
using pc::Key;

using Console = DosTest;

TEST_F(Console, AnExtendedKeyIsAZeroAndThenItsScanCodeEvenAcrossAModeChange) {
    device = device::HeadlessDevice({Key{'1'}, Key{72, true}, Key{27}});
    EXPECT_EQ(getch(), '1');
    EXPECT_EQ(getch(), 0);
    // The scan code is still pending here, so the mode change must not discard it.
    enter_graphics();
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(getch(), 27);
}

TEST_F(Console, TheEndOfInputReadsAsEscapeForever) {
    device = device::HeadlessDevice({Key{'x'}});
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(getch(), 27);
    EXPECT_EQ(getch(), 27);
}

TEST_F(Console, TheDeviceIsShownTheScreenTheKeysLedTo) {
    device = device::HeadlessDevice({Key{'a'}});
    getch();
    EXPECT_EQ(last_wait.screen(), nullptr);
    enter_graphics();
    dos::printf("Z");
    // The one scripted key is already used, so this read gets the end of input, yet the device is
    // still shown the screen.
    getch();
    ASSERT_NE(last_wait.screen(), nullptr);
    EXPECT_EQ(last_wait.screen()->mode, pc::Mode::graphics);
    EXPECT_EQ(view::view_cells(last_wait.screen()->frame())[0], (view::ViewCell{U'Z', 7}));
}

TEST_F(Console, TextModeOutputScrollsTheTextScreen) {
    for (int i = 0; i < 26; ++i) dos::printf("line %d\n", i);
    const auto cells = view::view_cells(pc::machine().text);
    EXPECT_EQ(cells[0].ch, U'l');
    EXPECT_EQ(cells[5].ch, U'2');            // "line 2" is now on row 0
    EXPECT_EQ(cells[23 * 80 + 5].ch, U'2');  // "line 25" on row 23
    EXPECT_EQ(cells[23 * 80 + 6].ch, U'5');
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{24, 0}));
    EXPECT_EQ(dos::printf("%4.0f%%", 2.5), 5);
}

TEST_F(Console, GraphicsOutputIsLightGreyGlyphsAtTheConsoleCursor) {
    enter_graphics();
    dos::printf("%4.0f%%\n", 1000.0);
    const auto cells = view::view_cells(pixels());
    EXPECT_EQ(cells[0], (view::ViewCell{U'1', 7}));
    EXPECT_EQ(cells[4], (view::ViewCell{U'%', 7}));
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{1, 0}));
    // The newline moved the console cursor alone; the graphics text position is kept separately.
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{0, 0}));
}

}  // namespace

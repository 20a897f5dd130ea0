#include <gtest/gtest.h>

#include "tests/dos/dos_fixture.h"
#include "view/cell_view.h"

namespace {

using display::getch;
using display::Key;

using Console = DisplayTest;

TEST_F(Console, AnExtendedKeyIsAZeroAndThenItsScanCodeEvenAcrossAModeChange) {
    device = display::HeadlessDevice({Key{'1'}, Key{72, true}, Key{27}});
    EXPECT_EQ(getch(), '1');
    EXPECT_EQ(getch(), 0);
    enter_graphics();
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(getch(), 27);
}

TEST_F(Console, TheEndOfInputReadsAsEscapeForever) {
    device = display::HeadlessDevice({Key{'x'}});
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(getch(), 27);
    EXPECT_EQ(getch(), 27);
}

TEST_F(Console, TheDeviceIsShownTheScreenTheKeysLedTo) {
    device = display::HeadlessDevice({Key{'a'}});
    getch();
    EXPECT_EQ(device.when_keys_ran_out(), nullptr);
    enter_graphics();
    display::printf("Z");
    getch();
    ASSERT_NE(device.when_keys_ran_out(), nullptr);
    EXPECT_EQ(device.when_keys_ran_out()->mode, display::Mode::graphics);
    EXPECT_EQ(display::view_cells(device.when_keys_ran_out()->frame())[0], (display::ViewCell{U'Z', 7}));
}

TEST_F(Console, TextModeOutputScrollsTheTextScreen) {
    for (int i = 0; i < 26; ++i) display::printf("line %d\n", i);
    const auto cells = display::view_cells(display::video().text);
    EXPECT_EQ(cells[0].ch, U'l');
    EXPECT_EQ(cells[5].ch, U'2');            // "line 2" is now on row 0
    EXPECT_EQ(cells[23 * 80 + 5].ch, U'2');  // "line 25" on row 23
    EXPECT_EQ(cells[23 * 80 + 6].ch, U'5');
    EXPECT_EQ(display::video().console_cursor, (display::TextPosition{24, 0}));
    EXPECT_EQ(display::printf("%4.0f%%", 2.5), 5);
}

TEST_F(Console, GraphicsOutputIsLightGreyGlyphsAtTheConsoleCursor) {
    enter_graphics();
    display::printf("%4.0f%%\n", 1000.0);
    const auto cells = display::view_cells(pixels());
    EXPECT_EQ(cells[0], (display::ViewCell{U'1', 7}));
    EXPECT_EQ(cells[4], (display::ViewCell{U'%', 7}));
    EXPECT_EQ(display::video().console_cursor, (display::TextPosition{1, 0}));
    EXPECT_EQ(display::video().text_position, (display::TextPosition{0, 0}));
}

}  // namespace

/*
 * Drives the old drawing and text verbs on a headless machine and checks the pixels, pens and text
 * positions they leave. To draw, a test must first enter graphics mode, since the fixture only
 * attaches the device. Screen checks go through pixels(), which settles the glyphs still owed, and
 * view_cells reads characters and colours back from the result. Setting a colour or moving the pen
 * returns the previous value, so tests set a new one to learn the current one. Pen coordinates are
 * x then y in pixels, while text positions are row then column, in cells 8 pixels wide and 14
 * high.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/dos/dos_fixture.h"
#include "view/cell_view.h"

namespace {

using dos::_lineto;
using dos::_moveto;
using dos::_outtext;
using dos::_setcolor;
using dos::_settextcolor;
using dos::_setvideomode;

using Graphics = DosTest;

TEST_F(Graphics, ModeSixteenStartsClearedWithItsPositionsAndColours) {
    enter_graphics();
    EXPECT_EQ(lit_pixels(), 0);
    EXPECT_EQ(_setcolor(2), 15);
    EXPECT_EQ(_settextcolor(3), 15);
    // The returned point is where the pen started: 320, 175, the middle of the 640 by 350 screen.
    const dos::xycoord pen = _moveto(0, 0);
    EXPECT_EQ(pen.xcoord, 320);
    EXPECT_EQ(pen.ycoord, 175);
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{0, 0}));
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{0, 0}));
}

TEST_F(Graphics, LinesIncludeBothEndsAndLeaveThePenAtTheEnd) {
    struct Case {
        int x0, y0, x1, y1, pixels;
    };
    // The pixel count is the longer of the two spans plus one, as both ends are drawn: 300 - 20 +
    // 1 = 281 for the first, and 300 - 272 + 1 = 29 for the steep one, which is only 12 columns
    // wide.
    const Case cases[] = {
        {159, 20, 159, 300, 281},   // vertical
        {159, 300, 639, 300, 481},  // horizontal
        {639, 300, 159, 300, 481},  // the same, drawn backwards
        {159, 300, 170, 272, 29},   // steep: one pixel per row
        {170, 272, 159, 300, 29},   // the same, drawn backwards
        {10, 10, 10, 10, 1},        // a line to the position itself
    };
    for (const Case& c : cases) {
        // Entering the mode again clears the screen, so lit_pixels counts this case's line alone.
        enter_graphics();
        _setcolor(5);
        _moveto(static_cast<short>(c.x0), static_cast<short>(c.y0));
        EXPECT_EQ(_lineto(static_cast<short>(c.x1), static_cast<short>(c.y1)), 1);
        EXPECT_EQ(lit_pixels(), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        EXPECT_EQ(pixel(c.x0, c.y0), 5);
        EXPECT_EQ(pixel(c.x1, c.y1), 5);
        const dos::xycoord pen = _moveto(0, 0);
        EXPECT_EQ(pen.xcoord, c.x1);
        EXPECT_EQ(pen.ycoord, c.y1);
    }
}

TEST_F(Graphics, LinesAreClippedAndThePenGoesOffScreen) {
    enter_graphics();
    _setcolor(4);
    _moveto(-10, 5);
    _lineto(10, 5);
    EXPECT_EQ(lit_pixels(), 11);  // x 0 to 10
    EXPECT_EQ(pixel(0, 5), 4);

    _moveto(600, 300);
    // The line runs at 45 degrees, so x 600 to 639 pairs with y 300 to 339: 40 pixels on the
    // screen, the 40 in the last sum.
    _lineto(700, 400);  // leaves the screen at (639, 339)
    EXPECT_EQ(pixel(639, 339), 4);
    // The pen keeps the requested end, not the clipped one; a line continued from here would
    // otherwise start at the screen's edge.
    const dos::xycoord pen = _moveto(700, 400);
    EXPECT_EQ(pen.xcoord, 700);
    EXPECT_EQ(pen.ycoord, 400);
    _lineto(800, 400);  // wholly off the screen
    EXPECT_EQ(lit_pixels(), 11 + 40);
}

TEST_F(Graphics, ColoursOutsideTheRangeAreWhite) {
    enter_graphics();
    _setcolor(99);
    // Each return value shows what the call before it stored: 15 for 99 here, then 15 for -3. What
    // 16 stored shows in the pixel drawn below.
    EXPECT_EQ(_setcolor(-3), 15);
    EXPECT_EQ(_setcolor(16), 15);
    _moveto(1, 1);
    _lineto(1, 1);
    EXPECT_EQ(pixel(1, 1), 15);
    _settextcolor(200);
    EXPECT_EQ(_settextcolor(2), 15);
}

// Failure has its own value for each verb: -1 from _setcolor, 0 from _lineto, which gives 1 when
// it draws.
TEST_F(Graphics, WithoutAGraphicsModeDrawingDoesNothing) {
    EXPECT_EQ(_setcolor(2), -1);
    _moveto(5, 5);
    EXPECT_EQ(_lineto(6, 6), 0);
    EXPECT_EQ(lit_pixels(), 0);
}

TEST_F(Graphics, ReturningToTheStartUpModeClearsTheTextScreen) {
    dos::printf("hello\n");
    enter_graphics();
    EXPECT_EQ(_setvideomode(dos::start_up_mode), 25);
    EXPECT_EQ(pc::machine().mode, pc::Mode::text);
    // The first cell held the "h" of "hello" before the two mode changes, so a blank there shows
    // the text was cleared and not merely hidden.
    EXPECT_EQ(view::view_cells(pc::machine().text)[0].ch, U' ');
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{0, 0}));
    EXPECT_EQ(_setvideomode(3), 0);  // no other mode exists
}

// The two positions are not symmetrical: after _outtext the console cursor stands at row 1 as
// well, whereas dos::printf takes the console cursor on to row 2 and leaves the text position at
// row 1.
TEST_F(Graphics, OutTextIsColouredAndMovesOnlyItsOwnPosition) {
    enter_graphics();
    _settextcolor(2);
    _outtext("AB");
    _settextcolor(3);
    _outtext("C\n");
    const auto cells = view::view_cells(pixels());
    EXPECT_EQ(cells[0], (view::ViewCell{U'A', 2}));
    EXPECT_EQ(cells[2], (view::ViewCell{U'C', 3}));
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{1, 0}));
    dos::printf("xyz\n");
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{1, 0}));
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{2, 0}));
}

TEST_F(Graphics, ConsoleLinesDoNotMoveTheTextPosition) {
    enter_graphics();
    _outtext("heading\n");
    // The heading leaves both positions on row 1. These 22 lines take the console cursor to row
    // 23, and the 22 line feeds below take the text position from 1 to 23. Had printf moved the
    // text position too, those line feeds would have run past row 24 and scrolled.
    for (int i = 0; i < 22; ++i) dos::printf("label %d\n", i);
    _outtext(std::string(22, '\n').c_str());
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{23, 0}));
    EXPECT_EQ(pc::machine().pens.console_cursor, (pc::TextPosition{23, 0}));
}

TEST_F(Graphics, TextWrapsPastColumn79) {
    enter_graphics();
    _outtext(std::string(79, 'a').c_str());
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{0, 79}));
    // "b" takes the last column, 79, and "c" goes to cell 80, which is row 1, column 0. The 79
    // letters that follow fill columns 1 to 79 of that row, so the position moves on to row 2 at
    // once instead of resting at column 80.
    _outtext("bc");
    EXPECT_EQ(view::view_cells(pixels())[79].ch, U'b');
    EXPECT_EQ(view::view_cells(pixels())[80].ch, U'c');
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{1, 1}));
    _outtext(std::string(79, 'd').c_str());  // ends exactly at the edge: wraps at the end
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{2, 0}));
}

TEST_F(Graphics, ANewlineOnRow24ScrollsTheWholeScreenAtTheEndOfTheCall) {
    enter_graphics();
    _setcolor(4);
    _moveto(0, 300);
    _lineto(639, 300);
    // From row 0, 24 line feeds reach row 24, the last, without a scroll; only the next one has no
    // row left to move to.
    _outtext(std::string(24, '\n').c_str());
    _outtext("last row");
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{24, 8}));
    EXPECT_EQ(pixel(0, 300), 4);  // no scroll yet
    _outtext("\n");
    EXPECT_EQ(pc::machine().pens.text_position, (pc::TextPosition{24, 0}));
    EXPECT_EQ(pixel(0, 300), 0);
    EXPECT_EQ(pixel(0, 286), 4);  // the line moved up 14 pixels
    const auto cells = view::view_cells(pixels());
    EXPECT_EQ(cells[23 * 80].ch, U'l');
    EXPECT_EQ(cells[24 * 80].ch, U' ');
}

// A pixel comparison that fails says where the pictures of both screens and their difference are.
TEST_F(Graphics, AFailedComparisonLeavesThePicturesOfBothAndTheirDifference) {
    auto got = std::make_unique<pc::PixelScreen>(), want = std::make_unique<pc::PixelScreen>();
    want->set(3, 2, 4);
    const std::string said = first_difference(*got, *want);
    // rfind from position 0 matches only at the start, so this tests the prefix; the picture paths
    // after it are checked one by one.
    ASSERT_EQ(said.rfind("first difference at x=3, y=2: got 0, want 4 (pictures: ", 0), 0u) << said;
    for (const char* what : {"-got.png", "-want.png", "-difference.png"}) {
        // The file name is built from the running test's suite and name, so this text must change
        // whenever the test is renamed.
        const std::string path = std::string(QV_TEST_FAILURES_DIR) +
                                 "/Graphics.AFailedComparisonLeavesThePicturesOfBothAndTheirDifference" + what;
        EXPECT_NE(said.find(path), std::string::npos) << what;
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        // Removed so that a passing run leaves no failure pictures behind.
        std::filesystem::remove(path);
    }
    EXPECT_EQ(first_difference(*got, *got), "");
}

}  // namespace

namespace {

// Needs no attached device, so it is a plain test. Values read 0xRRGGBB; colour 6 is the EGA
// brown, 0xaa5500, with half the green that adding colours 2 and 4 would give.
TEST(PaletteRgb, AColourNumberIsTheColourTheScreenShows) {
    const std::pair<short, unsigned long> cases[] = {
        {0, 0x000000},  {2, 0x00aa00}, {3, 0x00aaaa},  {4, 0xaa0000},
        {5, 0xaa00aa},  {6, 0xaa5500}, {15, 0xffffff}, {16, 0xffffff},  // outside 0-15: white, as the pens take it
        {-1, 0xffffff},
    };
    for (const auto& [colour, rgb] : cases) EXPECT_EQ(dos::palette_rgb(colour), rgb) << colour;
}

}  // namespace

/*
 * Checks the window kit by opening a small log window on the graphics screen and reading the
 * screen back as characters and colours. The fixture enters graphics mode before each test, and
 * the tests then open, print to, recolour and close a window through the pointer wn_open returns.
 * The frame occupies rows 0 to 22 and columns 0 to 11, so the interior is rows 1 to 21 and columns
 * 1 to 10. Checks on frame cells guard against printing, scrolling or recolouring that spills out
 * of the interior.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/dos/dos_fixture.h"
#include "view/cell_view.h"

namespace {

using view::ViewCell;

class WindowKit : public DosTest {
protected:
    void SetUp() override {
        // The base must run first: it attaches the machine that enter_graphics then switches.
        DosTest::SetUp();
        enter_graphics();
    }

    // The interior is 10 columns by 21 rows in colour 2. The frame shows in colour 4, the low four
    // bits of 0x34.
    dos::TextWindow* open_log() { return dos::wn_open(0, 0, 0, 10, 21, 2, 0x34); }
    ViewCell cell(int row, int column) const { return view::view_cells(pixels())[row * pc::text_columns + column]; }
    // The interior row's characters, columns 1 to 10.
    std::u32string interior_row(int row) const {
        std::u32string text;
        for (int column = 1; column <= 10; ++column) text += cell(row, column).ch;
        return text;
    }
};

TEST_F(WindowKit, OpeningDrawsTheDoubleFrameInTheBorderColourOverABlankInterior) {
    dos::_setcolor(2);
    dos::_moveto(0, 0);
    dos::_lineto(200, 200);
    dos::TextWindow* window = open_log();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(cell(0, 0), (ViewCell{U'╔', 4}));
    EXPECT_EQ(cell(0, 5), (ViewCell{U'═', 4}));
    EXPECT_EQ(cell(0, 11), (ViewCell{U'╗', 4}));
    EXPECT_EQ(cell(1, 0), (ViewCell{U'║', 4}));
    EXPECT_EQ(cell(21, 11), (ViewCell{U'║', 4}));
    EXPECT_EQ(cell(22, 0), (ViewCell{U'╚', 4}));
    EXPECT_EQ(cell(22, 10), (ViewCell{U'═', 4}));
    EXPECT_EQ(cell(22, 11), (ViewCell{U'╝', 4}));
    // Row 5 covers y 70 to 83, where the diagonal has the same x values, in columns 8 to 10:
    // inside the window.
    EXPECT_EQ(interior_row(5), U"          ");  // the line under it is hidden
    EXPECT_EQ(cell(23, 12), ViewCell{});        // nothing drawn outside the frame
    // This cell covers x 184 to 191 and y 182 to 195, so the diagonal crosses it before ending at
    // 200, 200.
    EXPECT_NE(cell(13, 23), ViewCell{});        // the line still shows right of the frame
    dos::wn_close(window);
}

TEST_F(WindowKit, LinesFillTheInteriorThenScrollIt) {
    dos::TextWindow* window = open_log();
    // Each line feed moves down at once, so 20 lines leave row 21 blank and waiting, with nothing
    // scrolled yet.
    for (int line = 1; line <= 20; ++line) dos::wn_printf(window, "%2d) line\n", line);
    EXPECT_EQ(interior_row(1), U" 1) line  ");
    EXPECT_EQ(interior_row(20), U"20) line  ");
    EXPECT_EQ(interior_row(21), U"          ");
    dos::wn_printf(window, "%2d) line\n", 21);  // written on row 21, then its line feed scrolls
    EXPECT_EQ(interior_row(1), U" 2) line  ");
    EXPECT_EQ(interior_row(20), U"21) line  ");
    EXPECT_EQ(interior_row(21), U"          ");
    EXPECT_EQ(cell(20, 0), (ViewCell{U'║', 4}));
    EXPECT_EQ(cell(22, 1), (ViewCell{U'═', 4}));
    dos::wn_close(window);
}

TEST_F(WindowKit, CharactersRightOfTheInteriorAreDroppedWithoutWrapping) {
    dos::TextWindow* window = open_log();
    // "100) 1000" and two blanks make 11 characters for 10 columns. The last blank must neither
    // overwrite the frame in column 11 nor start row 2.
    dos::wn_printf(window, "%2.0f) %3.0f  \n", 100.0, 999.97);  // 11 characters
    EXPECT_EQ(interior_row(1), U"100) 1000 ");
    EXPECT_EQ(cell(1, 11), (ViewCell{U'║', 4}));
    EXPECT_EQ(interior_row(2), U"          ");
    dos::wn_close(window);
}

TEST_F(WindowKit, RecolouringChangesEveryInteriorCellAndLaterOutput) {
    dos::TextWindow* window = open_log();
    dos::wn_printf(window, "ab\n");
    EXPECT_EQ(cell(1, 1), (ViewCell{U'a', 2}));
    dos::wn_natrib(window, 4);
    EXPECT_EQ(cell(1, 2), (ViewCell{U'b', 4}));
    dos::wn_printf(window, "c");
    EXPECT_EQ(cell(2, 1), (ViewCell{U'c', 4}));
    EXPECT_EQ(cell(0, 0), (ViewCell{U'╔', 4}));
    // Colour 4 is also the frame's, so only this change to 3 can show that recolouring leaves the
    // frame alone.
    dos::wn_natrib(window, 3);
    EXPECT_EQ(cell(1, 1), (ViewCell{U'a', 3}));
    EXPECT_EQ(cell(2, 1), (ViewCell{U'c', 3}));
    EXPECT_EQ(cell(5, 0), (ViewCell{U'║', 4}));
    dos::wn_close(window);
}

// A recolour to the colour the log has already changes nothing, and so marks no cell for the
// device to look at again (on the graphics screen, where it would owe every interior glyph).
TEST_F(WindowKit, RecolouringToTheSameColourMarksNothing) {
    enter_graphics();
    dos::TextWindow* window = open_log();
    dos::wn_printf(window, "ab\n");
    dos::wn_natrib(window, 4);
    // Must follow the change to colour 4, whose own marks would otherwise be mistaken for marks
    // from the repeated call.
    pc::take_frame();  // the damage so far, taken
    ASSERT_FALSE(pc::machine().pixels.damage.any());
    dos::wn_natrib(window, 4);
    EXPECT_FALSE(pc::machine().pixels.damage.any());
    dos::wn_natrib(window, 3);
    EXPECT_TRUE(pc::machine().pixels.damage.at(1, 2));  // the interior's "b", recoloured
    EXPECT_EQ(cell(1, 2), (ViewCell{U'b', 3}));
    dos::wn_close(window);
}

TEST_F(WindowKit, ClosingPutsBackTheScreenUnderTheFrame) {
    dos::_setcolor(5);
    dos::_moveto(0, 0);
    dos::_lineto(300, 340);
    // Prints "100%" in columns 4 to 7 of row 0, under the frame's top edge, so closing has text as
    // well as a line to put back.
    dos::printf("    100%%\n");
    // A copy is needed because pixels() refers to the live screen, which would otherwise be
    // compared with itself. Reading it here also settles the printed glyphs, so the copy includes
    // them.
    const auto before = std::make_unique<pc::PixelScreen>(pixels());
    dos::TextWindow* window = open_log();
    dos::wn_printf(window, "text\n");
    dos::wn_close(window);
    EXPECT_EQ(first_difference(pixels(), *before), "");
}

}  // namespace

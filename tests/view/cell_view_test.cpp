#include "view/cell_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "dos/line.h"
#include "pc/screen.h"

namespace {

using view::ViewCell;

class CellView : public ::testing::Test {
protected:
    ViewCell cell(int row, int column) const { return view::view_cells(*screen)[row * pc::text_columns + column]; }
    std::unique_ptr<pc::PixelScreen> screen = std::make_unique<pc::PixelScreen>();
};

TEST_F(CellView, ABlankCellIsASpace) { EXPECT_EQ(cell(3, 3), (ViewCell{U' ', 0})); }

TEST_F(CellView, AGlyphCellIsItsCharacterInItsColour) {
    pc::draw_char(*screen, 2, 5, 'A', 3);
    pc::draw_char(*screen, 2, 6, 0xC9, 4);
    pc::draw_char(*screen, 2, 7, 0x9C, 14);
    EXPECT_EQ(cell(2, 5), (ViewCell{U'A', 3}));
    EXPECT_EQ(cell(2, 6), (ViewCell{U'╔', 4}));
    EXPECT_EQ(cell(2, 7), (ViewCell{U'£', 14}));
}

TEST_F(CellView, AGlyphStaysACharacterUnderPixelsOfAnotherColour) {
    // A day label's digit with the lower end of a green tick through its top rows.
    pc::draw_char(*screen, 22, 30, '1', 7);
    dos::draw_line(*screen, 247, 300, 247, 310, 2);
    EXPECT_EQ(cell(22, 30), (ViewCell{U'1', 7}));
    // A tick across the digit's own pixels hides some of them.
    pc::draw_char(*screen, 10, 10, '8', 7);
    dos::draw_line(*screen, 83, 140, 83, 153, 2);
    EXPECT_EQ(cell(10, 10), (ViewCell{U'8', 7}));
}

TEST_F(CellView, LinePixelsAreBrailleInTheirMainColour) {
    // A diagonal through cell (1, 1): pixels x 8-15, y 14-21, top-left to the middle.
    dos::draw_line(*screen, 8, 14, 15, 21, 5);
    dos::draw_line(*screen, 8, 27, 8, 27, 2);  // one green pixel in the bottom-left corner
    // Dots: left column row 0 (y 14-17), right column rows 1 and 2 (y 18-20, 21),
    // and the green pixel at dot row 3, left.
    EXPECT_EQ(cell(1, 1), (ViewCell{U'\u2800' + (0x01 | 0x10 | 0x20 | 0x40), 5}));
}

TEST_F(CellView, AFullWidthLineOnABoxRowReadsAsTheBoxGlyph) {
    dos::draw_line(*screen, 0, 286, 639, 286, 4);
    EXPECT_EQ(cell(20, 40), (ViewCell{U'─', 4}));
}

TEST_F(CellView, TheTextScreenReadsAsItsCells) {
    pc::TextScreen text;
    text.at(0, 0) = pc::TextCell{0xBA, 0x34};
    text.at(0, 1) = pc::TextCell{0, 0x07};
    EXPECT_EQ(view::view_cells(text)[0], (ViewCell{U'║', 4}));
    EXPECT_EQ(view::view_cells(text)[1], ViewCell{});
}

TEST_F(CellView, UpdatingTheDamagedCellsGivesTheWholeViewAgain) {
    pc::draw_char(*screen, 5, 5, 'Q', 3);
    view::CellView view = view::view_cells(*screen);
    screen->damage.clear();
    pc::draw_char(*screen, 5, 5, 'R', 4);
    dos::draw_line(*screen, 300, 20, 400, 200, 5);
    pc::draw_char(*screen, 24, 79, '#', 2);
    view::update_cells(view, *screen, screen->damage);
    EXPECT_EQ(view, view::view_cells(*screen));
}

}  // namespace

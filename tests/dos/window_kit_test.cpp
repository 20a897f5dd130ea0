#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/dos/dos_fixture.h"
#include "view/cell_view.h"

namespace {

using display::ViewCell;

class WindowKit : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        enter_graphics();
    }

    display::Window* open_log() { return display::wn_open(0, 0, 0, 10, 21, 2, 0x34); }
    ViewCell cell(int row, int column) const {
        return display::view_cells(pixels())[row * display::text_columns + column];
    }
    // The interior row's characters, columns 1 to 10.
    std::u32string interior_row(int row) const {
        std::u32string text;
        for (int column = 1; column <= 10; ++column) text += cell(row, column).ch;
        return text;
    }
};

TEST_F(WindowKit, OpeningDrawsTheDoubleFrameInTheBorderColourOverABlankInterior) {
    display::_setcolor(2);
    display::_moveto(0, 0);
    display::_lineto(200, 200);
    display::Window* window = open_log();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(cell(0, 0), (ViewCell{U'╔', 4}));
    EXPECT_EQ(cell(0, 5), (ViewCell{U'═', 4}));
    EXPECT_EQ(cell(0, 11), (ViewCell{U'╗', 4}));
    EXPECT_EQ(cell(1, 0), (ViewCell{U'║', 4}));
    EXPECT_EQ(cell(21, 11), (ViewCell{U'║', 4}));
    EXPECT_EQ(cell(22, 0), (ViewCell{U'╚', 4}));
    EXPECT_EQ(cell(22, 10), (ViewCell{U'═', 4}));
    EXPECT_EQ(cell(22, 11), (ViewCell{U'╝', 4}));
    EXPECT_EQ(interior_row(5), U"          ");  // the line under it is hidden
    EXPECT_EQ(cell(23, 12), ViewCell{});        // nothing drawn outside the frame
    EXPECT_NE(cell(13, 23), ViewCell{});        // the line still shows right of the frame
    display::wn_close(window);
}

TEST_F(WindowKit, LinesFillTheInteriorThenScrollIt) {
    display::Window* window = open_log();
    for (int line = 1; line <= 20; ++line) display::wn_printf(window, "%2d) line\n", line);
    EXPECT_EQ(interior_row(1), U" 1) line  ");
    EXPECT_EQ(interior_row(20), U"20) line  ");
    EXPECT_EQ(interior_row(21), U"          ");
    display::wn_printf(window, "%2d) line\n", 21);  // written on row 21, then its line feed scrolls
    EXPECT_EQ(interior_row(1), U" 2) line  ");
    EXPECT_EQ(interior_row(20), U"21) line  ");
    EXPECT_EQ(interior_row(21), U"          ");
    EXPECT_EQ(cell(20, 0), (ViewCell{U'║', 4}));
    EXPECT_EQ(cell(22, 1), (ViewCell{U'═', 4}));
    display::wn_close(window);
}

TEST_F(WindowKit, CharactersRightOfTheInteriorAreDroppedWithoutWrapping) {
    display::Window* window = open_log();
    display::wn_printf(window, "%2.0f) %3.0f  \n", 100.0, 999.97);  // 11 characters
    EXPECT_EQ(interior_row(1), U"100) 1000 ");
    EXPECT_EQ(cell(1, 11), (ViewCell{U'║', 4}));
    EXPECT_EQ(interior_row(2), U"          ");
    display::wn_close(window);
}

TEST_F(WindowKit, RecolouringChangesEveryInteriorCellAndLaterOutput) {
    display::Window* window = open_log();
    display::wn_printf(window, "ab\n");
    EXPECT_EQ(cell(1, 1), (ViewCell{U'a', 2}));
    display::wn_natrib(window, 4);
    EXPECT_EQ(cell(1, 2), (ViewCell{U'b', 4}));
    display::wn_printf(window, "c");
    EXPECT_EQ(cell(2, 1), (ViewCell{U'c', 4}));
    EXPECT_EQ(cell(0, 0), (ViewCell{U'╔', 4}));
    display::wn_natrib(window, 3);
    EXPECT_EQ(cell(1, 1), (ViewCell{U'a', 3}));
    EXPECT_EQ(cell(2, 1), (ViewCell{U'c', 3}));
    EXPECT_EQ(cell(5, 0), (ViewCell{U'║', 4}));
    display::wn_close(window);
}

TEST_F(WindowKit, ClosingPutsBackTheScreenUnderTheFrame) {
    display::_setcolor(5);
    display::_moveto(0, 0);
    display::_lineto(300, 340);
    display::printf("    100%%\n");
    const auto before = std::make_unique<display::PixelScreen>(pixels());
    display::Window* window = open_log();
    display::wn_printf(window, "text\n");
    display::wn_close(window);
    EXPECT_EQ(first_difference(pixels(), *before), "");
}

}  // namespace

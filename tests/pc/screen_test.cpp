// The pixel screen's drawing: what it changes, what it marks as damaged, and that its fast
// recolouring and scrolling, and the glyphs it owes, give the very pixels that drawing each glyph
// again gives.
#include "pc/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pc/device_port.h"
#include "pc/font.h"

namespace {

using pc::CellRect;
using pc::Damage;
using pc::PixelScreen;
using pc::TextCell;

std::unique_ptr<PixelScreen> blank_screen() {
    auto screen = std::make_unique<PixelScreen>();
    pc::clear(*screen);
    screen->damage.clear();
    return screen;
}

// The damaged cells as "row,column" words.
std::string damaged(const Damage& damage) {
    std::string cells;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            if (damage.at(row, column)) cells += std::to_string(row) + "," + std::to_string(column) + " ";
        }
    }
    return cells;
}

TEST(PixelScreen, DrawingMarksOnlyTheCellsItChanges) {
    auto screen = blank_screen();
    pc::draw_char(*screen, 3, 4, 'A', 5);
    EXPECT_EQ(damaged(screen->damage), "3,4 ");
    screen->damage.clear();
    pc::draw_char(*screen, 3, 4, 'A', 5);  // the same glyph again: nothing changes
    pc::draw_char(*screen, 0, 0, ' ', 7);  // a space on black
    screen->set(100, 100, 0);
    EXPECT_EQ(damaged(screen->damage), "");
    screen->set(100, 100, 9);  // pixel (100, 100) is in row 7, column 12
    pc::draw_char(*screen, 3, 4, 'A', 6);
    EXPECT_EQ(damaged(screen->damage), "3,4 7,12 ");
    pc::scroll_up(*screen);
    EXPECT_TRUE(screen->damage.all());
}

// Draws `codes` (rect.rows x rect.columns) in `colour`, a glyph at a time.
void draw_cells(PixelScreen& screen, const CellRect& rect, const std::vector<TextCell>& cells, int colour) {
    for (int r = 0; r < rect.rows; ++r) {
        for (int c = 0; c < rect.columns; ++c) {
            pc::draw_char(screen, rect.top + r, rect.left + c, cells[static_cast<size_t>(r * rect.columns + c)].code,
                          colour);
        }
    }
}

std::vector<TextCell> some_text(int count) {
    std::vector<TextCell> cells;
    for (int i = 0; i < count; ++i) cells.push_back(TextCell{static_cast<std::uint8_t>(i % 3 ? 'a' + i % 26 : ' '), 4});
    return cells;
}

TEST(PixelScreen, RecolouringGivesThePixelsOfDrawingAgain) {
    const CellRect rect{1, 1, 5, 10};
    const auto cells = some_text(50);
    auto fast = blank_screen(), slow = blank_screen();
    draw_cells(*fast, rect, cells, 4);
    fast->damage.clear();
    ASSERT_TRUE(pc::recolour_cells(*fast, rect, cells.data(), 3));
    draw_cells(*slow, rect, cells, 3);
    EXPECT_EQ(fast->pixels, slow->pixels);
    EXPECT_TRUE(fast->damage.at(1, 1) && fast->damage.at(5, 10) && !fast->damage.at(6, 1));
    // Once something else has drawn in a cell, recolouring is refused and changes nothing.
    fast->set(20, 20, 9);
    const auto before = std::make_unique<PixelScreen>(*fast);
    EXPECT_FALSE(pc::recolour_cells(*fast, rect, cells.data(), 5));
    EXPECT_EQ(fast->pixels, before->pixels);
    // So is a cell whose glyph is not the one the caller thinks.
    auto other = some_text(50);
    other[7].code = 'Z';
    auto intact = blank_screen();
    draw_cells(*intact, rect, cells, 4);
    EXPECT_FALSE(pc::recolour_cells(*intact, rect, other.data(), 5));
}

TEST(PixelScreen, ScrollingCellsGivesThePixelsOfDrawingAgain) {
    const CellRect rect{1, 1, 5, 10};
    const auto cells = some_text(50);
    auto fast = blank_screen(), slow = blank_screen();
    draw_cells(*fast, rect, cells, 4);
    pc::draw_char(*fast, 0, 0, 'X', 2);  // outside: untouched
    pc::draw_char(*slow, 0, 0, 'X', 2);
    ASSERT_TRUE(pc::scroll_cells_up(*fast, rect));
    std::vector<TextCell> scrolled(cells.begin() + 10, cells.end());
    scrolled.insert(scrolled.end(), cells.end() - 10, cells.end());  // the bottom row stays as it was
    draw_cells(*slow, rect, scrolled, 4);
    EXPECT_EQ(fast->pixels, slow->pixels);
    // The moved cells stay known: a second scroll works too.
    EXPECT_TRUE(pc::scroll_cells_up(*fast, rect));
    fast->set(30, 40, 1);
    EXPECT_FALSE(pc::scroll_cells_up(*fast, rect));
}

int owed(const PixelScreen& screen) {
    int count = 0;
    for (const pc::CellShape& shape : screen.shapes) count += shape.owed;
    return count;
}

// A glyph owed costs nothing until it is read or drawn over, and then gives the very pixels that
// drawing it at once gives; what draws over a cell whole (draw_char, restore_cell, clear)
// cancels it.
TEST(PixelScreen, AnOwedGlyphIsDrawnWhenItIsReadOrDrawnOver) {
    auto owing = blank_screen(), at_once = blank_screen();
    pc::owe_char(*owing, 1, 2, 'A', 4);
    pc::owe_char(*owing, 1, 3, 'B', 4);
    pc::owe_char(*owing, 1, 3, 'C', 6);  // owed again: only the last counts
    pc::owe_char(*owing, 2, 2, 'D', 1);
    pc::owe_char(*owing, 30, 2, 'E', 1);  // off the grid: nothing
    EXPECT_EQ(owed(*owing), 3);
    EXPECT_EQ(damaged(owing->damage), "1,2 1,3 2,2 ");  // marked now, for the frame that shows them
    EXPECT_EQ(owing->pixels, at_once->pixels);          // and nothing drawn yet

    owing->set(17, 15, 9);  // a pixel in cell (1, 2): its glyph first, then the pixel over it
    pc::draw_char(*at_once, 1, 2, 'A', 4);
    at_once->set(17, 15, 9);
    EXPECT_EQ(owing->at(16, 15), at_once->at(16, 15));
    EXPECT_EQ(owed(*owing), 2);

    pc::draw_char(*owing, 2, 2, 'X', 2);  // drawn over whole: 'D' is never drawn
    pc::draw_char(*at_once, 2, 2, 'X', 2);
    EXPECT_EQ(owed(*owing), 1);

    // Saved while it owes, drawn over, and put back: the glyph owed, owed again.
    std::vector<std::uint8_t> saved;
    const pc::CellShape shape = owing->shape(1, 3);
    pc::save_cell(*owing, 1, 3, saved);
    pc::draw_char(*owing, 1, 3, 'Z', 2);
    pc::restore_cell(*owing, 1, 3, saved.data(), shape);
    EXPECT_EQ(owed(*owing), 1);
    pc::draw_char(*at_once, 1, 3, 'C', 6);
    pc::settle(*owing);
    EXPECT_EQ(owing->pixels, at_once->pixels);
    EXPECT_EQ(owed(*owing), 0);

    pc::owe_char(*owing, 5, 5, 'Q', 3);
    pc::draw_char(*at_once, 5, 5, 'Q', 3);
    const pc::TextScreen text{};
    const pc::Frame frame(pc::Mode::graphics, *owing, text);
    EXPECT_NE(frame.pixels.pixels, at_once->pixels);  // a frame only reads: the glyph is still owed
    pc::Settler(owing.get()).settle();
    EXPECT_EQ(frame.pixels.pixels, at_once->pixels);  // its handle draws it

    pc::owe_char(*owing, 6, 6, 'R', 3);
    pc::clear(*owing);
    EXPECT_EQ(owed(*owing), 0);
    EXPECT_EQ(owing->pixels, blank_screen()->pixels);
}

// A window's interior owed at once: exactly its cells on the grid are marked (across the words
// that hold the marks), and settling them draws each one's glyph in its attribute's foreground.
TEST(PixelScreen, OwingARectMarksExactlyItsCellsAndSettlesToTheirGlyphs) {
    auto owing = blank_screen(), at_once = blank_screen();
    const std::vector<TextCell> cells = {{'a', 0x14}, {'b', 0x02}, {'c', 0x03}, {'d', 0x0E},
                                         {'e', 0x14}, {'f', 0x02}, {'g', 0x03}, {'h', 0x0E}};
    pc::owe_cells(*owing, CellRect{0, 62, 2, 4}, cells.data());  // cells 62-65 and 142-145
    EXPECT_EQ(damaged(owing->damage), "0,62 0,63 0,64 0,65 1,62 1,63 1,64 1,65 ");
    for (int i = 0; i < 8; ++i) pc::draw_char(*at_once, i / 4, 62 + i % 4, cells[i].code, cells[i].attribute & 0x0F);
    pc::settle(*owing);
    EXPECT_EQ(owing->pixels, at_once->pixels);

    owing->damage.clear();
    pc::owe_cells(*owing, CellRect{24, 78, 2, 4}, cells.data());  // half of it off the grid
    EXPECT_EQ(damaged(owing->damage), "24,78 24,79 ");
}

}  // namespace

// The screen read as 80 x 25 character cells, for devices that show characters (the terminal)
// and for text screenshots.
#pragma once

#include <array>
#include <cstdint>

#include "pc/device_port.h"
#include "pc/screen.h"
#include "view/braille.h"

namespace view {

struct ViewCell {
    char32_t ch = U' ';
    std::uint8_t colour = 0;  // palette index of the character; 0 for a blank cell

    friend bool operator==(const ViewCell&, const ViewCell&) = default;
};

using CellView = std::array<ViewCell, pc::text_columns * pc::text_rows>;

// Reads the graphics screen cell by cell:
// - a cell with no lit pixel is a space;
// - a cell whose pixels of one colour form exactly one glyph of the font is that character in
//   that colour, even with pixels of other colours beside it or over a few of its pixels (the
//   colour with the most pixels is tried first);
// - any other cell is a braille character (U+2800 to U+28FF) whose 2 x 4 dots show which parts
//   of the cell hold lit pixels (dot rows cover pixel rows 0-3, 4-6, 7-10, 11-13; dot columns
//   pixel columns 0-3 and 4-7), in the colour that most of its lit pixels have.
// A horizontal line that happens to match a box glyph reads as that glyph.
CellView view_cells(const pc::PixelScreen& screen);

// Reads again, as view_cells does, only the cells that `damage` marks.
void update_cells(CellView& view, const pc::PixelScreen& screen, const pc::Damage& damage);

// The text screen's cells as characters in their foreground colour; code 0 is a space.
CellView view_cells(const pc::TextScreen& screen);

// The cells of the screen on view in `frame`.
CellView view_cells(const pc::Frame& frame);

}  // namespace view

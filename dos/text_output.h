// Character output on the screen of the current mode, shared by _outtext, printf and the window kit.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace dos {

// The colour that text written in `attribute` shows on the graphics screen: its foreground.
inline int foreground(int attribute) { return attribute & 0x0F; }

// Puts one character into cell (row, column) of the screen of the current mode: in text mode
// the cell takes code and attribute; on the graphics screen the glyph is drawn in the
// attribute's foreground on black.
void put_cell(int row, int column, std::uint8_t code, int attribute);

// Writes `text` at `position` in `attribute`, in the current mode: "\n" goes to column 0 of the
// next row, "\r" to column 0 of this row; past column 79 the text wraps to the next row; past
// row 24 the whole screen scrolls up one row and the position stays on row 24. Wrapping and
// scrolling happen before each character and once more at the end, so a call never leaves the
// position off the grid. In text mode the bytes also go to the device.
void write_text(pc::TextPosition& position, std::string_view text, int attribute);

}  // namespace dos

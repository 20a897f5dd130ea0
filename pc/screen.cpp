#include "pc/screen.h"

#include <algorithm>

#include "pc/font.h"
#include "pc/palette.h"

namespace display {

void clear(PixelScreen& screen) { screen.pixels.fill(0); }

void clear(TextScreen& screen) { screen.cells.fill(TextCell{}); }

void draw_char(PixelScreen& screen, int row, int column, std::uint8_t code, int colour) {
    if (row < 0 || row >= text_rows || column < 0 || column >= text_columns) return;
    const Glyph& glyph = glyph_of(code);
    for (int dy = 0; dy < cell_height; ++dy) {
        for (int dx = 0; dx < cell_width; ++dx) {
            const bool lit = glyph[dy] & (0x80 >> dx);
            screen.set(column * cell_width + dx, row * cell_height + dy, lit ? colour : 0);
        }
    }
}

void scroll_up(PixelScreen& screen) {
    const auto row_bytes = static_cast<long>(screen_width * cell_height);
    std::copy(screen.pixels.begin() + row_bytes, screen.pixels.end(), screen.pixels.begin());
    std::fill(screen.pixels.end() - row_bytes, screen.pixels.end(), 0);
}

void scroll_up(TextScreen& screen) {
    std::copy(screen.cells.begin() + text_columns, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - text_columns, screen.cells.end(), TextCell{});
}

}  // namespace display

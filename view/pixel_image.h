// The graphics screen as an image for a terminal that shows pixels: scaled by a whole factor,
// and cut into the rectangles that changed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/screen.h"

namespace view {

// A rectangle in the image's own pixels (the screen's pixels times the scale).
struct Region {
    int x = 0, y = 0, width = 0, height = 0;

    friend bool operator==(const Region&, const Region&) = default;
};

// Palette indices, row by row.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> indices;
};

// The terminal as TIOCGWINSZ gives it; pixel sizes are 0 where the terminal does not say.
struct TerminalGeometry {
    int columns = 80, rows = 25;
    int pixel_width = 0, pixel_height = 0;

    int cell_width() const { return pixel_width > 0 ? pixel_width / columns : 0; }
    int cell_height() const { return pixel_height > 0 ? pixel_height / rows : 0; }
};

// The geometry that a terminal reports (TIOCGWINSZ): its cells, and its text area in pixels. A
// report that no screen can show (a cell larger than 64 x 128 pixels, or a text area larger than
// 16384 pixels a side) is taken as no report of pixels at all, as when the terminal gives none,
// so that no reply can make a picture of gigabytes.
TerminalGeometry reported_geometry(int columns, int rows, int pixel_width, int pixel_height);

// The text area's pixel rows above its last row, where a picture may stand without scrolling
// the terminal: 0 where the terminal does not tell its pixels.
inline int room_above_last_row(const TerminalGeometry& terminal) {
    return (terminal.rows - 1) * terminal.cell_height();
}

// The largest factor that pictures are scaled by: the desktop window's largest too.
inline constexpr int largest_image_scale = 8;

// The largest whole factor, at most largest_image_scale, at which the image fits the terminal
// above its last row (so that showing it never scrolls); 1 when the terminal does not tell its
// size in pixels.
int image_scale(const TerminalGeometry& terminal);

// `region` of the screen scaled by `scale`, each screen pixel a scale x scale block.
IndexedImage scaled_region(const pc::PixelScreen& screen, int scale, const Region& region);

// Rectangles of the scaled image that together hold every pixel that differs between the two
// screens, each widened to whole terminal cells of `terminal_cell_width` x
// `terminal_cell_height` pixels (cut at the image's edges) so that it can be drawn from a
// cell's corner. Changes that stand apart
// across the screen (the log at the left, the curve at the right) get rectangles of their
// own; rectangles never overlap. None when the screens are equal. Only the cells that
// `damage` marks are compared: the others are taken as equal.
std::vector<Region> changed_regions(const pc::PixelScreen& before, const pc::PixelScreen& after,
                                    const pc::Damage& damage, int scale, int terminal_cell_width,
                                    int terminal_cell_height);

}  // namespace view

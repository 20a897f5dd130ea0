// The graphics screen as an image for a terminal that shows pixels: scaled by a whole factor,
// and the rectangles of it that changed.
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

// `region` of the screen scaled by `scale`, each screen pixel a scale x scale block.
IndexedImage scaled_region(const pc::PixelScreen& screen, int scale, const Region& region);

// The cells `damage` marks whose pixels differ between the two screens; the others are taken as
// equal.
pc::Damage differing_cells(const pc::PixelScreen& before, const pc::PixelScreen& after, const pc::Damage& damage);

// For each of `rects` (screen cells, left to right, apart), the rectangle of the scaled image that
// holds the pixels that differ in its `differing` cells, widened to whole terminal cells of
// `terminal_cell_width` x `terminal_cell_height` pixels (cut at the image's edges) so that it can
// be drawn from a cell's corner; none for a rect with no such pixel. Rectangles never overlap:
// those that widening makes meet become one.
std::vector<Region> pixel_regions(const pc::PixelScreen& before, const pc::PixelScreen& after,
                                  const pc::Damage& differing, const std::vector<pc::CellRect>& rects, int scale,
                                  int terminal_cell_width, int terminal_cell_height);

}  // namespace view

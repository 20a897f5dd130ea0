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

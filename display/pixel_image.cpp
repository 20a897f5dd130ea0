/*
 * Picks a whole-number enlargement for a terminal, cuts pixels out of the enlarged screen and
 * finds the cell-aligned rectangle around all changes between two screens. Regions count enlarged
 * pixels, so a changed region goes with scaled_region at the same scale.
 */
#include "display/pixel_image.h"

#include <algorithm>

namespace display {

int image_scale(const TerminalGeometry& terminal) {
    if (terminal.cell_width() == 0 || terminal.cell_height() == 0) return 1;
    // One text row is left free of the image.
    const int usable_height = (terminal.rows - 1) * terminal.cell_height();
    const int scale = std::min(terminal.pixel_width / screen_width, usable_height / screen_height);
    // At least 1, even where the screen does not fit.
    return std::max(scale, 1);
}

IndexedImage scaled_region(const PixelScreen& screen, int scale, const Region& region) {
    IndexedImage image{region.width, region.height, {}};
    image.indices.resize(static_cast<size_t>(region.width) * static_cast<size_t>(region.height));
    for (int y = 0; y < region.height; ++y) {
        const int screen_y = (region.y + y) / scale;
        for (int x = 0; x < region.width; ++x) {
            image.indices[static_cast<size_t>(y) * region.width + x] = screen.at((region.x + x) / scale, screen_y);
        }
    }
    return image;
}

std::optional<Region> changed_region(const PixelScreen& before, const PixelScreen& after, int scale,
                                     int cell_width, int cell_height) {
    int left = screen_width, top = screen_height, right = -1, bottom = -1;
    for (int y = 0; y < screen_height; ++y) {
        for (int x = 0; x < screen_width; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // right stays -1 only when no pixel differs.
    if (right < 0) return std::nullopt;
    const int image_width = screen_width * scale, image_height = screen_height * scale;
    const int cw = std::max(cell_width, 1), ch = std::max(cell_height, 1);
    // Corners round outwards to whole cells: at scale 1 with cells 8 wide, a change in column 13
    // alone gives x0 = 8 and x1 = 16. The far edges are then cut at the image's, which need not
    // fall on a cell boundary.
    const int x0 = left * scale / cw * cw, y0 = top * scale / ch * ch;
    const int x1 = std::min(((right + 1) * scale + cw - 1) / cw * cw, image_width);
    const int y1 = std::min(((bottom + 1) * scale + ch - 1) / ch * ch, image_height);
    return Region{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace display

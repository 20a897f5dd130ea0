/*
 * Finds which parts of a scaled screen picture changed and cuts out their pixels. differing_cells
 * narrows the damage to cells whose pixels really differ; pixel_regions takes such a set and turns
 * rectangles of cells into regions of the scaled image, merging those that overlap; scaled_region
 * copies the pixels of one region. Spans count screen pixels but a Region counts image pixels, so
 * both calls need the same scale.
 */
#include "view/pixel_image.h"

namespace view {

IndexedImage scaled_region(const pc::PixelScreen& screen, int scale, const Region& region) {
    IndexedImage image{region.width, region.height, {}};
    image.indices.resize(static_cast<size_t>(region.width) * static_cast<size_t>(region.height));
    for (int y = 0; y < region.height; ++y) {
        // Dividing undoes the scale: at scale 2, image rows 6 and 7 both read screen row 3. The
        // scale must be at least 1 and the region must lie inside the scaled image, as nothing is
        // clamped here.
        const int screen_y = (region.y + y) / scale;
        for (int x = 0; x < region.width; ++x) {
            image.indices[static_cast<size_t>(y) * region.width + x] = screen.at((region.x + x) / scale, screen_y);
        }
    }
    return image;
}

namespace {

// The differing pixels of a rectangle of cells.
struct Span {
    int left, right, top, bottom;  // inclusive, in screen pixels; empty while right < left
};

bool cell_differs(const pc::PixelScreen& before, const pc::PixelScreen& after, int row, int column) {
    for (int y = row * pc::cell_height; y < (row + 1) * pc::cell_height; ++y) {
        for (int x = column * pc::cell_width; x < (column + 1) * pc::cell_width; ++x) {
            if (before.at(x, y) != after.at(x, y)) return true;
        }
    }
    return false;
}

Span differing_span(const pc::PixelScreen& before, const pc::PixelScreen& after, const pc::Damage& differing,
                    const pc::CellRect& rect) {
    // Starts inside out, so the first differing pixel sets all four edges; with none, right stays
    // -1 and pixel_regions drops the rectangle.
    Span span{pc::screen_width, -1, pc::screen_height, -1};
    for (int row = rect.top; row < rect.top + rect.rows; ++row) {
        for (int column = rect.left; column < rect.left + rect.columns; ++column) {
            if (!differing.at(row, column)) continue;
            for (int y = row * pc::cell_height; y < (row + 1) * pc::cell_height; ++y) {
                for (int x = column * pc::cell_width; x < (column + 1) * pc::cell_width; ++x) {
                    if (before.at(x, y) == after.at(x, y)) continue;
                    span = {std::min(span.left, x), std::max(span.right, x), std::min(span.top, y),
                            std::max(span.bottom, y)};
                }
            }
        }
    }
    return span;
}

Region cell_aligned(const Span& span, int scale, int cell_width, int cell_height) {
    const int image_width = pc::screen_width * scale, image_height = pc::screen_height * scale;
    // A cell size of 0 counts as 1, which avoids dividing by zero and leaves the edges unwidened.
    const int cw = std::max(cell_width, 1), ch = std::max(cell_height, 1);
    // Near edges round down to a terminal cell, far edges round up from one past the last pixel.
    // At scale 1 with cells 10 wide, a span from 13 to 27 gives x0 = 10 and x1 = 30.
    const int x0 = span.left * scale / cw * cw, y0 = span.top * scale / ch * ch;
    const int x1 = std::min(((span.right + 1) * scale + cw - 1) / cw * cw, image_width);
    const int y1 = std::min(((span.bottom + 1) * scale + ch - 1) / ch * ch, image_height);
    return Region{x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const Region& a, const Region& b) {
    // Strict comparisons, so regions that only share an edge stay apart.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Region united(const Region& a, const Region& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Region{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

pc::Damage differing_cells(const pc::PixelScreen& before, const pc::PixelScreen& after, const pc::Damage& damage) {
    pc::Damage differing;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            if (damage.at(row, column) && cell_differs(before, after, row, column)) differing.mark(row, column);
        }
    }
    return differing;
}

std::vector<Region> pixel_regions(const pc::PixelScreen& before, const pc::PixelScreen& after,
                                  const pc::Damage& differing, const std::vector<pc::CellRect>& rects, int scale,
                                  int terminal_cell_width, int terminal_cell_height) {
    std::vector<Region> regions;
    for (const pc::CellRect& rect : rects) {
        const Span span = differing_span(before, after, differing, rect);
        if (span.right < span.left) continue;
        Region region = cell_aligned(span, scale, terminal_cell_width, terminal_cell_height);
        // Widening to cells may make neighbours overlap; rects come left to right, so only the
        // last rectangles can meet the new one.
        while (!regions.empty() && overlap(regions.back(), region)) {
            // The union can reach further than either part, so the loop tests it against the
            // region before.
            region = united(regions.back(), region);
            regions.pop_back();
        }
        regions.push_back(region);
    }
    return regions;
}

}  // namespace view

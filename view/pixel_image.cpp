/*
 * Finds what changed between two screens and cuts scaled images out of one. changed_regions
 * gathers changed columns into spans of screen pixels, scales and widens each to terminal cells,
 * then joins rectangles that overlap. Its results are in scaled pixels, the units scaled_region
 * takes.
 */
#include "view/pixel_image.h"

namespace view {

IndexedImage scaled_region(const pc::PixelScreen& screen, int scale, const Region& region) {
    IndexedImage image{region.width, region.height, {}};
    image.indices.resize(static_cast<size_t>(region.width) * static_cast<size_t>(region.height));
    for (int y = 0; y < region.height; ++y) {
        // The region counts scaled pixels, so dividing finds the source: at scale 2, image rows 6
        // and 7 both read screen row 3. The scale must be at least 1 and the region must lie
        // inside the scaled screen.
        const int screen_y = (region.y + y) / scale;
        for (int x = 0; x < region.width; ++x) {
            image.indices[static_cast<size_t>(y) * region.width + x] = screen.at((region.x + x) / scale, screen_y);
        }
    }
    return image;
}

namespace {

// Columns of unchanged pixels that keep two changes in rectangles of their own.
constexpr int separating_gap = 24;

// The changed pixels of a run of columns.
struct Span {
    int left, right, top, bottom;  // inclusive, in screen pixels
};

std::vector<Span> changed_spans(const pc::PixelScreen& before, const pc::PixelScreen& after, const pc::Damage& damage) {
    std::vector<Span> spans;
    for (int x = 0; x < pc::screen_width; ++x) {
        // A bottom of -1 marks a column without changes; top starts below the screen so that the
        // first changed pixel replaces it.
        int top = pc::screen_height, bottom = -1;
        for (int row = 0; row < pc::text_rows; ++row) {
            if (!damage.at(row, x / pc::cell_width)) continue;
            for (int y = row * pc::cell_height; y < (row + 1) * pc::cell_height; ++y) {
                if (before.at(x, y) == after.at(x, y)) continue;
                top = std::min(top, y);
                bottom = y;
            }
        }
        if (bottom < 0) continue;
        // Measured from the last changed column: after a change at 10, one at 34 still joins the
        // span (34 - 10 = 24), while one at 35 starts another.
        if (!spans.empty() && x - spans.back().right <= separating_gap) {
            Span& span = spans.back();
            span = {span.left, x, std::min(span.top, top), std::max(span.bottom, bottom)};
        } else {
            spans.push_back({x, x, top, bottom});
        }
    }
    return spans;
}

Region cell_aligned(const Span& span, int scale, int cell_width, int cell_height) {
    const int image_width = pc::screen_width * scale, image_height = pc::screen_height * scale;
    // A cell size of 0 counts as 1, which avoids dividing by zero and widens nothing.
    const int cw = std::max(cell_width, 1), ch = std::max(cell_height, 1);
    const int x0 = span.left * scale / cw * cw, y0 = span.top * scale / ch * ch;
    // The right edge is inclusive, hence the + 1 before rounding up: at scale 1 with cells 10
    // wide, columns 13 to 27 become x0 = 10 and x1 = 30.
    const int x1 = std::min(((span.right + 1) * scale + cw - 1) / cw * cw, image_width);
    const int y1 = std::min(((span.bottom + 1) * scale + ch - 1) / ch * ch, image_height);
    return Region{x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const Region& a, const Region& b) {
    // Strict comparisons, so rectangles that merely share an edge stay apart.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Region united(const Region& a, const Region& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Region{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::vector<Region> changed_regions(const pc::PixelScreen& before, const pc::PixelScreen& after,
                                    const pc::Damage& damage, int scale, int terminal_cell_width,
                                    int terminal_cell_height) {
    std::vector<Region> regions;
    for (const Span& span : changed_spans(before, after, damage)) {
        Region region = cell_aligned(span, scale, terminal_cell_width, terminal_cell_height);
        // Widening to cells may make neighbours overlap; spans come left to right, so only the
        // last rectangles can meet the new one.
        while (!regions.empty() && overlap(regions.back(), region)) {
            // The union can be taller than either part and so reach the rectangle before it, which
            // is why the loop tests again.
            region = united(regions.back(), region);
            regions.pop_back();
        }
        regions.push_back(region);
    }
    return regions;
}

}  // namespace view

#include "device/terminal/pixel_renderer.h"

#include <algorithm>
#include <numeric>

#include "device/screen_keeper.h"
#include "view/kitty_encoder.h"
#include "view/sixel_encoder.h"

namespace device::terminal {
namespace {

// xterm discards a sixel image wider or taller than this (its default limit), so larger ones
// go as tiles.
constexpr int largest_sixel = 1000;

// The largest multiple of `step` that is at most `limit` (the limit itself without a step).
int whole_steps(int limit, int step) { return step > 0 && step <= limit ? limit / step * step : limit; }

// The rows a sixel tile's height is a multiple of, wherever the picture goes on below it: whole
// six-row bands, as Konsole paints a last band six rows tall whatever the image's height, that
// also end at the bottom of a cell, as mlterm fills the rest of an image's last row of cells
// with the terminal's background (not with what was there).
int tile_rows_step(int cell_height) { return cell_height > 0 ? std::lcm(6, cell_height) : 6; }

// `region` cut into tiles of at most largest_sixel pixels each way, each starting at a cell's
// corner, and each but the last of a column of tiles a whole number of row steps tall.
std::vector<view::Region> tiles_of(const view::Region& region, int cell_width, int cell_height) {
    const int tile_width = whole_steps(largest_sixel, cell_width);
    const int tile_height = whole_steps(largest_sixel, tile_rows_step(cell_height));
    std::vector<view::Region> tiles;
    for (int y = 0; y < region.height; y += tile_height) {
        for (int x = 0; x < region.width; x += tile_width) {
            tiles.push_back(view::Region{region.x + x, region.y + y, std::min(tile_width, region.width - x),
                                         std::min(tile_height, region.height - y)});
        }
    }
    return tiles;
}

// The cursor to the top-left of terminal cell (row, column), counted from 0.
std::string to_cell(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Sixel images of `regions` of the scaled screen, each drawn from the corner of the terminal
// cell where it starts, in tiles.
std::string sixel_tiles(const pc::PixelScreen& screen, int scale, const std::vector<view::Region>& regions,
                        const TerminalGeometry& terminal, const std::optional<pc::Rgb>& background) {
    const int cell_width = terminal.cell_width(), cell_height = terminal.cell_height();
    const bool by_cell = cell_width > 0 && cell_height > 0;
    std::string out;
    const int image_height = pc::screen_height * scale;
    for (const view::Region& region : regions) {
        for (view::Region tile :
             by_cell ? tiles_of(region, cell_width, cell_height) : std::vector<view::Region>{region}) {
            // Whole row steps wherever the picture goes on below, the extra rows carrying the
            // picture's own pixels. The picture's own last band cannot be (350 = 58 x 6 + 2):
            // there register 0, the terminal's background, fills, as it is below the picture.
            if (tile.y + tile.height < image_height) {
                const int step = tile_rows_step(by_cell ? cell_height : 0);
                tile.height = std::min({(tile.height + step - 1) / step * step, image_height - tile.y, largest_sixel});
            }
            const int row = by_cell ? tile.y / cell_height : 0;
            const int column = by_cell ? tile.x / cell_width : 0;
            out += to_cell(row, column);
            out += encode_sixel(scaled_region(screen, scale, tile), background);
        }
    }
    return out;
}

// The rectangles of the scaled image, in whole terminal cells, that hold every pixel that
// differs in the cells `damage` marks. Changes three cells (24 pixels) or more apart (the log at
// the left, the curve at the right) go in rectangles of their own: fewer bytes than the box
// that holds both.
std::vector<view::Region> changed_regions(const pc::PixelScreen& before, const pc::PixelScreen& after,
                                          const pc::Damage& damage, int scale, int cell_width, int cell_height) {
    const pc::Damage differing = view::differing_cells(before, after, damage);
    return view::pixel_regions(before, after, differing, rects_of(differing, RectPolicy{3, pc::text_columns}), scale,
                               cell_width, cell_height);
}

}  // namespace

std::string PixelRenderer::render(const pc::PixelScreen& screen, const pc::PixelScreen* before,
                                  const pc::Damage& damage, const TerminalGeometry& terminal) {
    const int scale = image_scale(terminal);
    const int image_width = pc::screen_width * scale, image_height = pc::screen_height * scale;
    if (!before || sent_scale_ != scale) {
        // Nothing shown yet, or not this: the whole image.
        sent_scale_ = scale;
        const view::IndexedImage image = scaled_region(screen, scale, view::Region{0, 0, image_width, image_height});
        if (protocol_ == Drawing::kitty) {
            // Sent again, it replaces placement 1 in place, over its patches, which then go.
            std::string out =
                "\x1b[0m\x1b[2J\x1b[1;1H" + encode_kitty(image, view::kitty_image_id, frame_edits_ ? 0 : 1);
            if (patches_shown_) out += view::kitty_delete_placements(view::kitty_patch_id);
            patches_shown_ = false;
            return out;
        }
        return "\x1b[0m\x1b[2J" +
               sixel_tiles(screen, scale, {view::Region{0, 0, image_width, image_height}}, terminal, background_);
    }
    if (!damage.any()) return "";
    std::string out;
    if (protocol_ == Drawing::kitty && !frame_edits_) {
        // Patches stand at cells: the rectangles widen to whole cells, each placed at its first
        // cell under a placement id of that cell, so that a later patch there replaces it.
        const int cell_width = terminal.cell_width(), cell_height = terminal.cell_height();
        if (cell_width == 0 || cell_height == 0) {
            return render(screen, nullptr, damage, terminal);  // no cells to place patches at: the whole image
        }
        for (const view::Region& region : changed_regions(*before, screen, damage, scale, cell_width, cell_height)) {
            const int row = region.y / cell_height, column = region.x / cell_width;
            out += to_cell(row, column);
            out += encode_kitty(scaled_region(screen, scale, region), view::kitty_patch_id, 1 + row * 1000 + column, 1);
            patches_shown_ = true;
        }
    } else if (protocol_ == Drawing::kitty) {
        // Edits go by the image's own pixels: the rectangles need no widening to cells.
        const std::vector<view::Region> regions = changed_regions(*before, screen, damage, scale, 1, 1);
        for (const view::Region& region : regions) {
            out += encode_kitty_edit(scaled_region(screen, scale, region), region.x, region.y);
        }
        if (!regions.empty()) out += view::kitty_show_edits();
    } else {
        const int cell_width = terminal.cell_width(), cell_height = terminal.cell_height();
        std::vector<view::Region> regions = changed_regions(*before, screen, damage, scale, cell_width, cell_height);
        if (!regions.empty() && (cell_width == 0 || cell_height == 0))
            regions = {view::Region{0, 0, image_width, image_height}};
        out = sixel_tiles(screen, scale, regions, terminal, background_);
    }
    return out;
}

}  // namespace device::terminal

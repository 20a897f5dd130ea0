#include "device/terminal/pixel_renderer.h"

#include <algorithm>

#include "view/kitty_encoder.h"
#include "view/sixel_encoder.h"

namespace display {
namespace {

// xterm discards a sixel image wider or taller than this (its default limit), so larger ones
// go as tiles.
constexpr int largest_sixel = 1000;

// The largest multiple of `step` that is at most `limit` (the limit itself without a step).
int whole_steps(int limit, int step) { return step > 0 && step <= limit ? limit / step * step : limit; }

// `region` cut into tiles of at most largest_sixel pixels each way, each starting at a cell's
// corner.
std::vector<Region> tiles_of(const Region& region, int cell_width, int cell_height) {
    const int tile_width = whole_steps(largest_sixel, cell_width);
    const int tile_height = whole_steps(largest_sixel, cell_height);
    std::vector<Region> tiles;
    for (int y = 0; y < region.height; y += tile_height) {
        for (int x = 0; x < region.width; x += tile_width) {
            tiles.push_back(Region{region.x + x, region.y + y, std::min(tile_width, region.width - x),
                                   std::min(tile_height, region.height - y)});
        }
    }
    return tiles;
}

}  // namespace

std::string PixelRenderer::render(const PixelScreen& screen, const TerminalGeometry& terminal) {
    const int scale = image_scale(terminal);
    std::string out;
    if (!sent_ || sent_scale_ != scale) {
        out += "\x1b[0m\x1b[2J";
        sent_ = std::make_unique<PixelScreen>();
        sent_->pixels.fill(0xFF);  // nothing shown yet: every pixel differs
        sent_scale_ = scale;
    }
    const int cell_width = terminal.cell_width(), cell_height = terminal.cell_height();
    std::vector<Region> regions = changed_regions(*sent_, screen, scale, cell_width, cell_height);
    if (regions.empty()) return out;
    const bool by_region = protocol_ == PixelProtocol::sixel && cell_width > 0 && cell_height > 0;
    if (!by_region) regions = {Region{0, 0, screen_width * scale, screen_height * scale}};
    if (by_region) {
        std::vector<Region> tiles;
        for (const Region& region : regions) {
            for (const Region& tile : tiles_of(region, cell_width, cell_height)) tiles.push_back(tile);
        }
        regions = std::move(tiles);
    }
    for (const Region& region : regions) {
        const int row = by_region ? region.y / cell_height : 0;
        const int column = by_region ? region.x / cell_width : 0;
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
        const IndexedImage image = scaled_region(screen, scale, region);
        out += protocol_ == PixelProtocol::sixel ? encode_sixel(image) : encode_kitty(image);
    }
    *sent_ = screen;
    return out;
}

}  // namespace display

#include "device/terminal/pixel_renderer.h"

#include "view/kitty_encoder.h"
#include "view/sixel_encoder.h"

namespace display {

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

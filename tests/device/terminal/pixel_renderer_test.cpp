// What the terminal is sent in sixel mode rebuilds each frame on the terminal's pixels.
#include "device/terminal/pixel_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "tests/view/sixel_decoding.h"

namespace {

using namespace pixel_decoding;

// The widest and the tallest of the sixel images in `bytes`.
std::pair<int, int> largest_images(const std::string& bytes) {
    int widest = 0, tallest = 0;
    for (size_t start = 0; (start = bytes.find("\x1bP", start)) != std::string::npos; ++start) {
        const size_t end = bytes.find("\x1b\\", start);
        int width = 0, height = 0;
        decode_sixel(bytes.substr(start, end + 2 - start), width, height);
        widest = std::max(widest, width);
        tallest = std::max(tallest, height);
    }
    return {widest, tallest};
}

TEST(Sixel, ChangedRectanglesRebuildEachFrameOnTheTerminal) {
    struct Case {
        view::TerminalGeometry terminal;
        int scale, cell_width, cell_height;
    };
    const Case cases[] = {
        {{160, 50, 1600, 1000}, 2, 10, 20},  // a 1280 x 700 image
        {{200, 60, 2400, 1500}, 3, 12, 25},  // 1920 x 1050
    };
    for (const Case& c : cases) {
        const int width = 640 * c.scale, height = 350 * c.scale;
        device::terminal::PixelRenderer renderer(device::terminal::PixelProtocol::sixel);
        std::vector<int> canvas(static_cast<size_t>(width * height), -1);
        auto screen = busy_screen();
        for (int frame = 0; frame < 3; ++frame) {
            if (frame > 0) {
                pc::draw_char(*screen, frame, 1, static_cast<std::uint8_t>('0' + frame), 4);
                dos::draw_line(*screen, 159 + 11 * frame, 300, 170 + 11 * frame, 272 - frame, 5);
            }
            const std::string bytes = renderer.render(*screen, screen->damage, c.terminal);
            screen->damage.clear();
            paint(canvas, width, bytes, c.cell_width, c.cell_height);
            EXPECT_EQ(first_difference(view::scaled_region(*screen, c.scale, Region{0, 0, width, height}), canvas), "")
                << "scale " << c.scale << ", frame " << frame;
            // xterm shows no sixel image larger than 1000 x 1000: the frame goes as tiles.
            const auto [widest, tallest] = largest_images(bytes);
            EXPECT_LE(widest, 1000) << "scale " << c.scale;
            EXPECT_LE(tallest, 1000) << "scale " << c.scale;
            // Each tile paints only its own pixels: P2=1, its size as raster attributes, and a
            // whole number of six-row bands but where the picture itself ends.
            for (size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string::npos; ++at) {
                int row = 0, column = 0, tile_width = 0, tile_height = 0;
                char final = 0;
                if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%d%c", &row, &column, &final) != 3 || final != 'H')
                    continue;
                const size_t start = bytes.find("\x1bP", at);
                ASSERT_EQ(bytes.compare(start, 8, "\x1bP0;1;0q"), 0);
                ASSERT_EQ(std::sscanf(bytes.c_str() + start + 8, "\"1;1;%d;%d", &tile_width, &tile_height), 2);
                const int top = (row - 1) * c.cell_height;
                EXPECT_TRUE(tile_height % 6 == 0 || top + tile_height == height)
                    << "a tile of " << tile_height << " rows at y=" << top << ", scale " << c.scale;
            }
            if (frame > 0) {
                EXPECT_LT(bytes.size(), 20000u * static_cast<size_t>(c.scale))
                    << "frame " << frame << " sends only what changed";
            }
        }
        EXPECT_EQ(renderer.render(*screen, screen->damage, c.terminal), "");
    }
}

}  // namespace

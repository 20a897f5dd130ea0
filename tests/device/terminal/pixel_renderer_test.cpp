// What the terminal is sent for pictures, replayed onto a model of its pixels, rebuilds each
// frame from what changed: kitty's edits of one image, and sixel's tiles.
#include "device/terminal/pixel_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dos/line.h"
#include "tests/device/terminal/shown_through.h"
#include "tests/view/pixel_decoding.h"
#if QV_HAS_SIXEL
#include "tests/view/sixel_decoding.h"
#endif

namespace {

using namespace pixel_decoding;
using device::terminal::Drawing;

struct Row {
    const char* name;
    Drawing protocol;
    device::terminal::TerminalGeometry terminal;
    int scale, cell_width, cell_height;
};

const Row rows[] = {
    {"kitty_at_scale_1", Drawing::kitty, {100, 30, 800, 480}, 1, 8, 16},
    {"kitty_at_scale_2", Drawing::kitty, {180, 55, 1440, 880}, 2, 8, 16},
#if QV_HAS_SIXEL
    {"sixel_at_scale_2", Drawing::sixel, {160, 50, 1600, 1000}, 2, 10, 20},  // a 1280 x 700 image
    {"sixel_at_scale_3", Drawing::sixel, {200, 60, 2400, 1500}, 3, 12, 25},  // 1920 x 1050
#endif
};

#if QV_HAS_SIXEL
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

// Sixel's own rules: xterm shows no sixel image larger than 1000 x 1000, so a frame goes as
// tiles; and each tile paints only its own pixels: P2=1, its size as raster attributes, and a
// whole number of six-row bands and of cells (mlterm fills the rest of a last row of cells with
// the background) but where the picture itself ends.
void expect_tiles_paint_only_themselves(const std::string& bytes, const Row& row) {
    const auto [widest, tallest] = largest_images(bytes);
    EXPECT_LE(widest, 1000);
    EXPECT_LE(tallest, 1000);
    for (size_t at = 0; (at = bytes.find("\x1b[", at)) != std::string::npos; ++at) {
        int cell_row = 0, column = 0, tile_width = 0, tile_height = 0;
        char final = 0;
        if (std::sscanf(bytes.c_str() + at, "\x1b[%d;%d%c", &cell_row, &column, &final) != 3 || final != 'H') continue;
        const size_t start = bytes.find("\x1bP", at);
        ASSERT_EQ(bytes.compare(start, 8, "\x1bP0;1;0q"), 0);
        ASSERT_EQ(std::sscanf(bytes.c_str() + start + 8, "\"1;1;%d;%d", &tile_width, &tile_height), 2);
        const int top = (cell_row - 1) * row.cell_height;
        EXPECT_TRUE((tile_height % 6 == 0 && tile_height % row.cell_height == 0) ||
                    top + tile_height == 350 * row.scale)
            << "a tile of " << tile_height << " rows at y=" << top;
    }
}
#endif

class PixelRendering : public ::testing::TestWithParam<Row> {};

TEST_P(PixelRendering, EachFrameRebuildsOnTheTerminalFromWhatChanged) {
    const Row& row = GetParam();
    ASSERT_EQ(device::terminal::image_scale(row.terminal), row.scale);
    const int width = 640 * row.scale, height = 350 * row.scale;
    device::terminal::PixelRenderer renderer(row.protocol);
    device::ScreenKeeper keeper;
    std::vector<int> canvas(static_cast<size_t>(width * height), -1);
    auto screen = busy_screen();
    size_t first_bytes = 0;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame > 0) {
            pc::draw_char(*screen, frame, 1, static_cast<std::uint8_t>('0' + frame), 4);
            dos::draw_line(*screen, 159 + 11 * frame, 300, 170 + 11 * frame, 272 - frame, 5);
            pc::draw_char(*screen, 24, 79, static_cast<std::uint8_t>('a' + frame), 2);
        }
        const std::string bytes = shown_through(keeper, renderer, *screen, row.terminal);
        screen->damage.clear();
        if (frame == 0) first_bytes = bytes.size();
        if (row.protocol == Drawing::kitty) {
            const auto [whole, edits] = paint_kitty(canvas, width, bytes);
            EXPECT_EQ(whole, frame == 0 ? 1 : 0) << "the whole image once, then edits of it";
            if (frame > 0) {
                EXPECT_GE(edits, 2) << "the log and the curve stand apart";
                EXPECT_NE(bytes.find("\x1b_Ga=a,c=1,q=2,i=1\x1b\\"), std::string::npos) << "and shows the edits";
            }
        } else {
#if QV_HAS_SIXEL
            paint(canvas, width, bytes, row.cell_width, row.cell_height);
            expect_tiles_paint_only_themselves(bytes, row);
#endif
        }
        EXPECT_EQ(first_difference(view::scaled_region(*screen, row.scale, Region{0, 0, width, height}), canvas), "");
        if (frame > 0) {
            EXPECT_LT(bytes.size() * 4, first_bytes) << "only what changed is sent";
        }
    }
    EXPECT_EQ(shown_through(keeper, renderer, *screen, row.terminal), "") << "nothing changed, nothing sent";
}

INSTANTIATE_TEST_SUITE_P(, PixelRendering, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace

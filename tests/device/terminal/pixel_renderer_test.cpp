// What the terminal is sent in sixel mode rebuilds each frame on the terminal's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "device/terminal/pixel_renderer.h"
#include "tests/view/pixel_decoding.h"

namespace {

using namespace pixel_decoding;

TEST(Sixel, ChangedRectanglesRebuildEachFrameOnTheTerminal) {
    const display::TerminalGeometry terminal{160, 50, 1600, 1000};  // cells of 10 x 20, scale 2
    display::PixelRenderer renderer(display::PixelProtocol::sixel);
    std::vector<int> canvas(1280 * 700, -1);
    auto screen = busy_screen();
    for (int frame = 0; frame < 3; ++frame) {
        if (frame > 0) {
            display::draw_char(*screen, frame, 1, static_cast<std::uint8_t>('0' + frame), 4);
            display::draw_line(*screen, 159 + 11 * frame, 300, 170 + 11 * frame, 272 - frame, 5);
        }
        const std::string bytes = renderer.render(*screen, terminal);
        paint(canvas, 1280, bytes, 10, 20);
        EXPECT_EQ(first_difference(display::scaled_region(*screen, 2, Region{0, 0, 1280, 700}), canvas), "")
            << "frame " << frame;
        if (frame > 0) {
            EXPECT_LT(bytes.size(), 20000u) << "frame " << frame << " sends only what changed";
        }
    }
    EXPECT_EQ(renderer.render(*screen, terminal), "");
}

}  // namespace

// What the terminal is sent in kitty mode: the whole image once, then only edits of it, which
// rebuild each frame on the terminal's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "device/terminal/pixel_renderer.h"
#include "dos/line.h"
#include "tests/view/pixel_decoding.h"

namespace {

using namespace pixel_decoding;

TEST(KittyRenderer, EditsOfTheImageRebuildEachFrame) {
    for (const int scale : {1, 2}) {
        // Cells of 8 x 16 pixels with some room to spare: scale 1 gives 100 x 30 cells, or 800 x
        // 480 pixels, too small for a doubled 1280 x 350 picture; scale 2 gives 180 x 55 cells, or
        // 1440 x 880.
        const display::TerminalGeometry terminal{80 * scale + 20, 25 * scale + 5, (80 * scale + 20) * 8,
                                                 (25 * scale + 5) * 16};
        ASSERT_EQ(display::image_scale(terminal), scale);
        const int width = 640 * scale, height = 350 * scale;
        display::PixelRenderer renderer(display::PixelProtocol::kitty);
        // Filled with -1 and not with a colour, so a pixel the first picture misses cannot pass
        // for black. The canvas outlives the frames, since each edit builds on the earlier ones.
        std::vector<int> canvas(static_cast<size_t>(width * height), -1);
        auto screen = busy_screen();
        size_t first_bytes = 0;
        for (int frame = 0; frame < 4; ++frame) {
            if (frame > 0) {
                display::draw_char(*screen, frame, 1, static_cast<std::uint8_t>('0' + frame), 4);
                display::draw_line(*screen, 159 + 11 * frame, 300, 170 + 11 * frame, 272 - frame, 5);
                // The last cell of the 80 x 25 screen, drawn anew each frame, puts an edit at the
                // picture's far corner.
                display::draw_char(*screen, 24, 79, static_cast<std::uint8_t>('a' + frame), 2);
            }
            const std::string bytes = renderer.render(*screen, screen->damage, terminal);
            // Cleared once rendered, so the next frame's damage holds only its own drawing.
            screen->damage.clear();
            const auto [whole, edits] = paint_kitty(canvas, width, bytes);
            // Compares the whole picture, which also catches an edit that spills outside the
            // changed area.
            EXPECT_EQ(first_difference(display::scaled_region(*screen, scale, Region{0, 0, width, height}), canvas), "")
                << "scale " << scale << ", frame " << frame;
            if (frame == 0) {
                EXPECT_EQ(whole, 1);
                first_bytes = bytes.size();
            } else {
                EXPECT_EQ(whole, 0) << "frame " << frame << " edits the image it has";
                EXPECT_GE(edits, 2) << "the log and the curve stand apart";
                EXPECT_LT(bytes.size() * 4, first_bytes) << "frame " << frame << " sends only what changed";
                EXPECT_NE(bytes.find("\x1b_Ga=a,c=1,q=2,i=1\x1b\\"), std::string::npos) << "and shows the edits";
            }
        }
        // Nothing was drawn since the damage was cleared, so not even the command that shows the
        // edits is sent.
        EXPECT_EQ(renderer.render(*screen, screen->damage, terminal), "");
    }
}

}  // namespace

// The text screen drawn as pixels, held to cells worked out by hand: no other drawing is its
// oracle, so a fault in its text branch cannot hide behind the same code.
#include "view/frame_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "pc/screen.h"

namespace {

TEST(FrameView, ATextCellIsItsGlyphInItsForegroundColourAndABlankIsBlack) {
    pc::TextScreen text;                         // every cell a blank in light grey
    text.at(0, 0) = pc::TextCell{0xDB, 0x1E};    // a full block, yellow (14) on blue
    text.at(0, 1) = pc::TextCell{' ', 0x1E};     // a blank, yellow on blue
    text.at(24, 79) = pc::TextCell{0xDB, 0x04};  // the last cell, red (4)
    const auto unused = std::make_unique<pc::PixelScreen>();
    const pc::Frame frame(pc::Mode::text, *unused, text);
    auto pixels = std::make_unique<pc::PixelScreen>();
    view::draw_frame_pixels(frame, *pixels);
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixels->at(x, y), 14) << x << "," << y;         // every pixel of the block, in its colour
            EXPECT_EQ(pixels->at(8 + x, y), 0) << 8 + x << "," << y;  // the blank: black, its background unshown
            EXPECT_EQ(pixels->at(632 + x, 336 + y), 4) << 632 + x << "," << 336 + y;
        }
    }
    EXPECT_EQ(pixels->at(0, 14), 0);  // the cell under the block: a blank
}

}  // namespace

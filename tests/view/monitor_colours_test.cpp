// The 16 colours as the monitor showed them (the EGA's default palette, 6 brown), written here by
// hand: what the screenshots' pixels must be.
#include <gtest/gtest.h>

#include "tests/png_pixels.h"
#include "view/png_encoder.h"

namespace {

TEST(MonitorColours, TheScreenshotShowsEachColourAsTheMonitorDid) {
    const unsigned long monitor[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    view::IndexedImage image{16, 1, {}};
    for (int colour = 0; colour < 16; ++colour) image.indices.push_back(static_cast<std::uint8_t>(colour));
    const PngPixels shown = png_pixels(view::encode_png(image));
    ASSERT_EQ(shown.width, 16);
    for (int colour = 0; colour < 16; ++colour) {
        const auto* rgb = &shown.rgb[static_cast<size_t>(colour) * 3];
        EXPECT_EQ(static_cast<unsigned long>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2], monitor[colour])
            << "colour " << colour;
    }
}

}  // namespace

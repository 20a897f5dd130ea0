// What the sixel encoder writes decodes back to the screen's own pixels.
#include "view/sixel_encoder.h"

#include <gtest/gtest.h>

#include "tests/view/sixel_decoding.h"
#include "view/pixel_image.h"

namespace {

using namespace pixel_decoding;

TEST(Sixel, DecodesBackToEveryPixel) {
    const auto screen = busy_screen();
    // The last region starts away from the origin, so an offset mistake in cropping or scaling
    // would show up.
    const Region cases[] = {{0, 0, 640, 350}, {0, 0, 1280, 700}, {152, 280, 40, 28}};
    const int scales[] = {1, 2, 2};
    for (int i = 0; i < 3; ++i) {
        const IndexedImage image = view::scaled_region(*screen, scales[i], cases[i]);
        int width = 0, height = 0;
        // If libsixel rejects the data, the decoded list is empty and the comparison below reports
        // "sizes differ" for that case.
        const std::vector<int> decoded = decode_sixel(view::encode_sixel(image), width, height);
        EXPECT_EQ(width, image.width);
        EXPECT_EQ(height, image.height);
        EXPECT_EQ(first_difference(image, decoded), "") << "case " << i;
    }
}

}  // namespace

/*
 * Checks the arithmetic that puts the 640 x 350 screen into a window: where the picture lies, how
 * large the window first opens, and how far the picture is enlarged before it is scaled to its
 * final size. Sizes are whole pixels, so the cases dwell on rounding.
 */
#include "device/window/picture_fit.h"

#include <gtest/gtest.h>

namespace {

using device::window::Aspect;
using device::window::Placement;
using device::window::Size;

// A placement is x, y, width, height. In 1280 x 700 at 4:3 the height decides: 700 x 4 / 3 is 933,
// and half of the 347 left over is 173, rounded down.
TEST(PictureFit, TheLargestPictureOfItsShapeCentred) {
    struct Case {
        Size room;
        Aspect aspect;
        Placement want;
    };
    const Case cases[] = {
        {{640, 480}, Aspect::four_to_three, {0, 0, 640, 480}},
        {{1280, 700}, Aspect::square, {0, 0, 1280, 700}},            // a whole factor
        {{1280, 700}, Aspect::four_to_three, {173, 0, 933, 700}},    // height-bound: bars left and right
        {{1000, 1000}, Aspect::four_to_three, {0, 125, 1000, 750}},  // width-bound: bars above and below
        {{1000, 1000}, Aspect::square, {0, 227, 1000, 546}},         // 546.9 rows, cut to 546
        {{1, 1}, Aspect::four_to_three, {0, 0, 1, 1}},               // never smaller than a pixel
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device::window::fit_picture(c.room, c.aspect), c.want) << c.room.width << " x " << c.room.height;
    }
}

TEST(PictureFit, TheFirstSizeIsTheScaleOrWhatTheDisplayHasRoomFor) {
    EXPECT_EQ(device::window::first_window_size(2, Aspect::four_to_three, {1920, 1050}), (Size{1280, 960}));
    EXPECT_EQ(device::window::first_window_size(1, Aspect::square, {1920, 1050}), (Size{640, 350}));
    EXPECT_EQ(device::window::first_window_size(2, Aspect::four_to_three, {800, 600}), (Size{800, 600}));
    // Scale 3 would need 1920 x 1050, so the width limits it: 1024 x 350 / 640 is 560.
    EXPECT_EQ(device::window::first_window_size(3, Aspect::square, {1024, 740}), (Size{1024, 560}));
    EXPECT_EQ(device::window::first_window_size(8, Aspect::square, {0, 0}), (Size{5120, 2800}));  // room unknown
}

// The factor is the larger of the two sides' ratios, rounded up: 960 / 350 is 2.74, hence 3.
TEST(PictureFit, TheEnlargementCoversThePictureAndWholeFactorsNeedNone) {
    EXPECT_EQ(device::window::enlargement_for({0, 0, 640, 480}), 2);   // 480 rows need two of each of the 350
    EXPECT_EQ(device::window::enlargement_for({0, 0, 1280, 960}), 3);  // 960 > 2 x 350
    EXPECT_EQ(device::window::enlargement_for({0, 0, 320, 175}), 1);   // smaller: linear alone
    EXPECT_TRUE(device::window::is_whole_factor({0, 0, 1280, 700}));
    // Only the size counts, not the position.
    EXPECT_TRUE(device::window::is_whole_factor({5, 9, 640, 350}));
    EXPECT_FALSE(device::window::is_whole_factor({0, 0, 1280, 960}));
    EXPECT_FALSE(device::window::is_whole_factor({0, 0, 1281, 700}));
}

}  // namespace

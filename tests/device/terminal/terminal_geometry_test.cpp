#include "device/terminal/terminal_geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace device::terminal;

TEST(TerminalGeometry, TheScaleIsTheLargestWholeFactorThatFitsAboveTheLastRow) {
    EXPECT_EQ(image_scale({80, 25, 0, 0}), 1);         // pixel size unknown
    EXPECT_EQ(image_scale({80, 25, 800, 400}), 1);     // 10 x 16 cells
    EXPECT_EQ(image_scale({160, 50, 1600, 1000}), 2);  // 980 px above the last row
    EXPECT_EQ(image_scale({160, 40, 1600, 720}), 2);   // 702 px: just room for 700
    EXPECT_EQ(image_scale({160, 40, 1600, 700}), 1);   // 663 px: not quite 2
    EXPECT_EQ(image_scale({200, 60, 2400, 1500}), 3);
    EXPECT_EQ(image_scale({250, 130, 16000, 16000}), 8);  // room for 25: the window's cap
}

TEST(TerminalGeometry, AReportNoScreenCouldShowIsNoReport) {
    struct Case {
        int columns, rows, width, height;
        bool believed;
    };
    const Case cases[] = {
        {80, 25, 800, 350, true},        // 10 x 14 cells
        {80, 25, 5120, 3200, true},      // 64 x 128: the largest cell
        {80, 25, 5200, 3200, false},     // 65 pixels wide
        {80, 25, 5120, 3225, false},     // 129 pixels high
        {80, 25, 65535, 65535, false},   // what a hostile terminal said
        {400, 200, 16384, 16384, true},  // the largest text area
        {1100, 200, 16385, 2800, false},
    };
    for (const auto& c : cases) {
        const TerminalGeometry geometry = reported_geometry(c.columns, c.rows, c.width, c.height);
        EXPECT_EQ(geometry.columns, c.columns);
        EXPECT_EQ(geometry.pixel_width, c.believed ? c.width : 0) << c.width << " x " << c.height;
        EXPECT_EQ(geometry.pixel_height, c.believed ? c.height : 0) << c.width << " x " << c.height;
    }
}

}  // namespace

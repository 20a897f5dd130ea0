// The graphics screen as images for terminals: the rectangles that changed, and the scale.
#include "view/pixel_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using view::Region;

TEST(PixelImage, ChangedRegionsAreWholeTerminalCells) {
    using Regions = std::vector<Region>;
    pc::Damage all;
    all.mark_all();
    auto before = std::make_unique<pc::PixelScreen>();
    auto after = std::make_unique<pc::PixelScreen>(*before);
    EXPECT_EQ(view::changed_regions(*before, *after, all, 1, 10, 20), Regions{});
    after->set(159, 300, 5);
    after->set(170, 272, 5);
    // Pixels x 159-170, y 272-300; at scale 2, x 318-341, y 544-601; cells of 10 x 20.
    EXPECT_EQ(view::changed_regions(*before, *after, all, 2, 10, 20), (Regions{{310, 540, 40, 80}}));
    // A change far to the left gets its own rectangle; one at the edge is cut there.
    after->set(8, 14, 4);
    after->set(639, 349, 1);
    EXPECT_EQ(view::changed_regions(*before, *after, all, 1, 9, 20),
              (Regions{{0, 0, 9, 20}, {153, 260, 18, 60}, {639, 340, 1, 10}}));
    // Rectangles that widening makes overlap become one.
    auto near = std::make_unique<pc::PixelScreen>();
    near->set(81, 0, 1);
    near->set(110, 10, 1);  // 28 unchanged columns between: apart, but in the same 40 x 20 cell
    EXPECT_EQ(view::changed_regions(*before, *near, all, 1, 40, 20), (Regions{{80, 0, 40, 20}}));
}

TEST(PixelImage, OnlyDamagedCellsAreCompared) {
    auto before = std::make_unique<pc::PixelScreen>();
    auto after = std::make_unique<pc::PixelScreen>(*before);
    after->set(100, 100, 5);  // cell row 7, column 12
    after->set(500, 20, 5);   // cell row 1, column 62
    pc::Damage damage;
    damage.mark(7, 12);
    EXPECT_EQ(view::changed_regions(*before, *after, damage, 1, 8, 14), (std::vector<Region>{{96, 98, 8, 14}}));
    damage.clear();
    EXPECT_EQ(view::changed_regions(*before, *after, damage, 1, 8, 14), std::vector<Region>{});
}

TEST(PixelImage, TheScaleIsTheLargestWholeFactorThatFitsAboveTheLastRow) {
    EXPECT_EQ(view::image_scale({80, 25, 0, 0}), 1);         // pixel size unknown
    EXPECT_EQ(view::image_scale({80, 25, 800, 400}), 1);     // 10 x 16 cells
    EXPECT_EQ(view::image_scale({160, 50, 1600, 1000}), 2);  // 980 px above the last row
    EXPECT_EQ(view::image_scale({160, 40, 1600, 720}), 2);   // 702 px: just room for 700
    EXPECT_EQ(view::image_scale({160, 40, 1600, 700}), 1);   // 663 px: not quite 2
    EXPECT_EQ(view::image_scale({200, 60, 2400, 1500}), 3);
    EXPECT_EQ(view::image_scale({250, 130, 16000, 16000}), 8);  // room for 25: the window's cap
}

TEST(PixelImage, AReportNoScreenCouldShowIsNoReport) {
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
        const view::TerminalGeometry geometry = view::reported_geometry(c.columns, c.rows, c.width, c.height);
        EXPECT_EQ(geometry.columns, c.columns);
        EXPECT_EQ(geometry.pixel_width, c.believed ? c.width : 0) << c.width << " x " << c.height;
        EXPECT_EQ(geometry.pixel_height, c.believed ? c.height : 0) << c.width << " x " << c.height;
    }
}

}  // namespace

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

}  // namespace

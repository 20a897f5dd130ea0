// The graphics screen as images for terminals: the rectangles that changed, and the scale.
#include "view/pixel_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using view::Region;

TEST(PixelImage, EachRectOfCellsIsTheWholeTerminalCellsAroundItsDifferingPixels) {
    using Regions = std::vector<Region>;
    using Rects = std::vector<pc::CellRect>;
    pc::Damage all;
    all.mark_all();
    auto before = std::make_unique<pc::PixelScreen>();
    auto after = std::make_unique<pc::PixelScreen>(*before);
    EXPECT_FALSE(view::differing_cells(*before, *after, all).any());
    after->set(159, 300, 5);  // cell row 21, column 19
    after->set(170, 272, 5);  // cell row 19, column 21
    pc::Damage differing = view::differing_cells(*before, *after, all);
    EXPECT_TRUE(differing.at(21, 19) && differing.at(19, 21) && !differing.at(20, 20));
    // Pixels x 159-170, y 272-300; at scale 2, x 318-341, y 544-601; cells of 10 x 20.
    EXPECT_EQ(view::pixel_regions(*before, *after, differing, Rects{{19, 19, 3, 3}}, 2, 10, 20),
              (Regions{{310, 540, 40, 80}}));
    // A rect of its own gets its own rectangle; one at the edge is cut there; one with no
    // differing pixel gets none.
    after->set(8, 14, 4);
    after->set(639, 349, 1);
    differing = view::differing_cells(*before, *after, all);
    EXPECT_EQ(view::pixel_regions(*before, *after, differing,
                                  Rects{{1, 1, 1, 1}, {10, 5, 2, 2}, {19, 19, 3, 3}, {24, 79, 1, 1}}, 1, 9, 20),
              (Regions{{0, 0, 9, 20}, {153, 260, 18, 60}, {639, 340, 1, 10}}));
    // Rectangles that widening makes overlap become one.
    auto near = std::make_unique<pc::PixelScreen>();
    near->set(81, 0, 1);
    near->set(110, 10, 1);  // cells 10 and 13 of row 0: apart, but in the same 40 x 20 cell
    EXPECT_EQ(view::pixel_regions(*before, *near, view::differing_cells(*before, *near, all),
                                  Rects{{0, 10, 1, 1}, {0, 13, 1, 1}}, 1, 40, 20),
              (Regions{{80, 0, 40, 20}}));
}

TEST(PixelImage, OnlyDamagedCellsWhosePixelsDifferAreDiffering) {
    auto before = std::make_unique<pc::PixelScreen>();
    auto after = std::make_unique<pc::PixelScreen>(*before);
    after->set(100, 100, 5);  // cell row 7, column 12
    after->set(500, 20, 5);   // cell row 1, column 62
    pc::Damage damage;
    damage.mark(7, 12);
    damage.mark(3, 3);  // drawn over with the same pixels
    const pc::Damage differing = view::differing_cells(*before, *after, damage);
    EXPECT_TRUE(differing.at(7, 12));
    EXPECT_FALSE(differing.at(1, 62)) << "not damaged";
    EXPECT_FALSE(differing.at(3, 3)) << "no pixel differs";
    // Pixels of a cell not marked differing are not sent, though the rect holds it.
    EXPECT_EQ(view::pixel_regions(*before, *after, differing, {{1, 12, 7, 51}}, 1, 8, 14),
              (std::vector<Region>{{96, 98, 8, 14}}));
}

}  // namespace

// What a device that draws later keeps of the frames handed to it, and how often it draws while
// keys keep coming.
#include "device/undrawn_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "device/frame_pacer.h"

namespace {

using device::UndrawnFrame;

// Each test gets a new fixture, so `undrawn` starts with nothing drawn. Tests edit `text` and hand
// the same screens over again, as a running program would.
class Undrawn : public ::testing::Test {
protected:
    // The graphics frame with `cells` (row, column) damaged.
    pc::Frame graphics(std::initializer_list<std::pair<int, int>> cells) {
        pc::Frame frame{pc::Mode::graphics, *pixels, *text};
        // An empty list makes a frame that reports no change at all.
        for (const auto& [row, column] : cells) frame.damage.mark(row, column);
        return frame;
    }
    // No damage is marked here, so a text redraw has to come from the cells themselves having
    // changed.
    pc::Frame text_frame() { return pc::Frame{pc::Mode::text, *pixels, *text}; }

    // The last two fields are counts of rows and columns, not the far edge.
    static void expect_box(const device::PixelUpdate& update, pc::CellRect want) {
        EXPECT_EQ(update.box.top, want.top);
        EXPECT_EQ(update.box.left, want.left);
        EXPECT_EQ(update.box.rows, want.rows);
        EXPECT_EQ(update.box.columns, want.columns);
    }

    std::unique_ptr<pc::PixelScreen> pixels = std::make_unique<pc::PixelScreen>();
    std::unique_ptr<pc::TextScreen> text = std::make_unique<pc::TextScreen>();
    UndrawnFrame undrawn;
};

// The first frame marks one cell, yet all of the screen is due, since nothing was drawn before it.
TEST_F(Undrawn, TheFirstFrameIsDrawnWholeAndThenOnlyTheBoundingBoxOfWhatChanged) {
    EXPECT_FALSE(undrawn.pending());
    EXPECT_FALSE(undrawn.take());
    undrawn.presented(graphics({{3, 5}}));
    const auto first = undrawn.take();
    ASSERT_TRUE(first);
    expect_box(*first, {0, 0, pc::text_rows, pc::text_columns});
    EXPECT_TRUE(first->changed.all());

    undrawn.presented(graphics({{3, 5}, {10, 70}}));
    const auto update = undrawn.take();
    ASSERT_TRUE(update);
    // Both ends count: rows 3 to 10 are 8, columns 5 to 70 are 66.
    expect_box(*update, {3, 5, 8, 66});
    EXPECT_TRUE(update->changed.at(3, 5) && update->changed.at(10, 70));
    // The box is only an outline: cells inside it that nobody marked stay unchanged in `changed`.
    EXPECT_FALSE(update->changed.at(3, 6) || update->changed.at(10, 5));
    EXPECT_FALSE(undrawn.pending());
}

// The first take clears the way, because a first frame is whole whatever its damage. After it, two
// frames are presented without a take between them, and the damage of the earlier one must survive
// the later one.
TEST_F(Undrawn, DamageAddsUpUntilDrawnAndAFrameWithoutChangesDrawsNothing) {
    undrawn.presented(graphics({}));
    ASSERT_TRUE(undrawn.take());  // the first, whole
    undrawn.presented(graphics({{0, 0}}));
    undrawn.presented(graphics({{24, 79}}));  // not drawn in between
    const auto update = undrawn.take();
    ASSERT_TRUE(update);
    // The marked cells are opposite corners, so their bounding box is the full 25 x 80.
    expect_box(*update, {0, 0, pc::text_rows, pc::text_columns});
    EXPECT_TRUE(update->changed.at(0, 0) && update->changed.at(24, 79));
    undrawn.presented(graphics({}));
    // A frame can be pending and still give nothing to draw: pending tells that one was handed
    // over, take whether it changed anything.
    EXPECT_TRUE(undrawn.pending());
    EXPECT_FALSE(undrawn.take());
}

// The first text frame would be whole in any case. The later B is what shows that one changed cell
// also redraws the full text screen.
TEST_F(Undrawn, TheTextScreenIsDrawnWholeInTheFontWhenItChanged) {
    text->at(0, 0) = pc::TextCell{'A', 0x07};
    undrawn.presented(text_frame());
    const auto update = undrawn.take();
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->changed.all());
    EXPECT_NE(&update->pixels, pixels.get());  // the text drawn in the font, not the graphics screen
    // One pixel that is not 0 within the top left cell is enough; the shape of the letter is not
    // checked.
    bool lit = false;
    for (int y = 0; y < pc::cell_height; ++y) {
        for (int x = 0; x < pc::cell_width; ++x) lit = lit || update->pixels.at(x, y) != 0;
    }
    EXPECT_TRUE(lit) << "the A";
    undrawn.presented(text_frame());
    EXPECT_FALSE(undrawn.take()) << "the same text again";
    text->at(1, 0) = pc::TextCell{'B', 0x07};
    undrawn.presented(text_frame());
    const auto changed = undrawn.take();
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->changed.all());
}

// The frame presented before the switch is dropped unseen. The same single cell afterwards would
// be a box of 1 x 1, but the switch makes the next frame count as a first one.
TEST_F(Undrawn, AModeSwitchDropsTheFrameOfTheModeBeforeAndDrawsTheNextWhole) {
    undrawn.presented(graphics({}));
    ASSERT_TRUE(undrawn.take());
    undrawn.presented(graphics({{5, 5}}));
    undrawn.mode_changed();
    EXPECT_FALSE(undrawn.pending());
    EXPECT_FALSE(undrawn.take());
    undrawn.presented(graphics({{5, 5}}));
    const auto update = undrawn.take();
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->changed.all());
}

// The times are passed in, so the test never sleeps and does not depend on the machine's speed.
TEST(FramePacer, AFrameAnIntervalWhileKeysKeepComing) {
    using namespace std::chrono_literals;
    device::FramePacer pacer;
    const auto start = device::FramePacer::Clock::now();
    EXPECT_TRUE(pacer.due(start)) << "before the first frame";
    pacer.drawn(start);
    EXPECT_FALSE(pacer.due(start + 15ms));
    EXPECT_TRUE(pacer.due(start + pc::frame_interval));
    // 10 ms after a frame 6 remain of an interval of about 16. Past the interval the rest is 0,
    // never negative.
    EXPECT_EQ(pacer.rest_ms(start + 10ms), 6);
    EXPECT_EQ(pacer.rest_ms(start + 20ms), 0);
}

}  // namespace

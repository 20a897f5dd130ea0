// What a device keeps of the frames handed to it: the damage summed until it shows, its own copy
// of what it showed, the rectangles to send, and how often it shows while keys keep coming.
#include "device/screen_keeper.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using device::ScreenKeeper;
using namespace std::chrono_literals;

// A test draws with graphics() or text_frame(), hands the frame to presented() and looks at what
// show() gives. The frames refer to the one pixel screen and text screen here, so drawing for a
// later frame also changes what an earlier one points to; several tests rest on that.
class Keeper : public ::testing::Test {
protected:
    // The graphics frame with `cells` (row, column) damaged, and those cells' first pixel lit.
    pc::Frame graphics(std::initializer_list<std::pair<int, int>> cells, int colour = 9) {
        pc::Frame frame{pc::Mode::graphics, *pixels, *text};
        for (const auto& [row, column] : cells) {
            frame.damage.mark(row, column);
            // Row and column become the index of the cell's top left pixel, so cell (0, 0) is
            // pixels[0]. This writes straight into the array, which is why the damage is marked by
            // hand above.
            pixels->pixels[static_cast<size_t>(row * pc::cell_height * pc::screen_width + column * pc::cell_width)] =
                static_cast<std::uint8_t>(colour);
        }
        return frame;
    }
    pc::Frame text_frame() { return pc::Frame{pc::Mode::text, *pixels, *text}; }
    // The time is the same at each of these calls, and a changed frame is still given: show() does
    // not hold frames back, the pace is asked of due() and rest_ms().
    std::optional<ScreenKeeper::Update> show() { return keeper.show(now); }

    static void expect_rect(const pc::CellRect& got, pc::CellRect want) {
        EXPECT_EQ(got.top, want.top);
        EXPECT_EQ(got.left, want.left);
        EXPECT_EQ(got.rows, want.rows);
        EXPECT_EQ(got.columns, want.columns);
    }

    std::unique_ptr<pc::PixelScreen> pixels = std::make_unique<pc::PixelScreen>();
    std::unique_ptr<pc::TextScreen> text = std::make_unique<pc::TextScreen>();
    // Takes the address of the pixel screen, so it has to be declared after `pixels`: members are
    // initialised in the order they are declared.
    pc::Settler settle{pixels.get()};
    ScreenKeeper keeper;
    ScreenKeeper::Clock::time_point now = ScreenKeeper::Clock::now();
};

TEST_F(Keeper, TheFirstFrameIsShownWholeThenOnlyTheBoundingBoxOfWhatChanged) {
    EXPECT_FALSE(keeper.pending());
    EXPECT_FALSE(show());
    keeper.presented(graphics({{3, 5}}), settle);
    const auto first = show();
    ASSERT_TRUE(first);
    expect_rect(first->box, {0, 0, pc::text_rows, pc::text_columns});
    EXPECT_TRUE(first->changed.all());

    keeper.presented(graphics({{3, 5}, {10, 70}}), settle);
    const auto update = show();
    ASSERT_TRUE(update);
    // Rows 3 to 10 are 8 and columns 5 to 70 are 66. The box also covers cells that did not
    // change, such as (3, 6), so `changed` has to be asked cell by cell.
    expect_rect(update->box, {3, 5, 8, 66});
    EXPECT_TRUE(update->changed.at(3, 5) && update->changed.at(10, 70));
    EXPECT_FALSE(update->changed.at(3, 6) || update->changed.at(10, 5));
    EXPECT_FALSE(keeper.pending());
}

TEST_F(Keeper, ItsCopyIsWhatItShowedNotTheScreenNow) {
    keeper.presented(graphics({{0, 0}}, 9), settle);
    const auto first = show();
    ASSERT_TRUE(first);
    EXPECT_NE(&first->pixels, pixels.get()) << "a copy of its own";
    EXPECT_EQ(first->pixels.at(0, 0), 9);
    pixels->pixels[0] = 4;  // the program draws on; the device has not been shown it
    EXPECT_EQ(first->pixels.at(0, 0), 9);
    keeper.presented(graphics({{0, 0}}, 12), settle);
    const auto second = show();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixels.at(0, 0), 12);
}

TEST_F(Keeper, TheGlyphsTheScreenOwesAreDrawnWhenItShowsNotWhenPresented) {
    keeper.presented(graphics({}), settle);
    ASSERT_TRUE(show());
    const pc::TextCell a{'A', 0x0E};
    // The cell is recorded as owed and no pixel is written yet. Its damage is marked by hand
    // below, since naming it to graphics() would light a pixel in it too.
    pc::owe_cells(*pixels, pc::CellRect{2, 3, 1, 1}, &a);  // a yellow A owed at row 2, column 3
    pc::Frame frame = graphics({});
    frame.damage.mark(2, 3);
    keeper.presented(frame, settle);
    // Counts the pixels of colour 0x0E, the A's own, inside cell (2, 3) only.
    const auto lit = [](const pc::PixelScreen& screen) {
        int count = 0;
        for (int y = 2 * pc::cell_height; y < 3 * pc::cell_height; ++y) {
            for (int x = 3 * pc::cell_width; x < 4 * pc::cell_width; ++x) count += screen.at(x, y) == 0x0E;
        }
        return count;
    };
    EXPECT_EQ(lit(*pixels), 0) << "owed, not drawn, when presented";
    const auto update = show();
    ASSERT_TRUE(update);
    EXPECT_GT(lit(update->pixels), 10) << "the A drawn in the copy";
    // The show drew the glyph on the program's screen as well, through the settler, and not just
    // in the copy.
    EXPECT_EQ(lit(update->pixels), lit(*pixels));
}

TEST_F(Keeper, AShowInPartGivesWhatItShowedBeforeInTheChangedCells) {
    keeper.presented(graphics({{1, 1}}, 9), settle);
    const auto first = show();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->before, nullptr) << "all new to the device";
    keeper.presented(graphics({{1, 1}}, 12), settle);
    const auto second = show();
    ASSERT_TRUE(second && second->before);
    // at() takes x before y; this is the first pixel of cell (1, 1), the one graphics() lit.
    EXPECT_EQ(second->before->at(pc::cell_width, pc::cell_height), 9) << "as it was shown";
    EXPECT_EQ(second->pixels.at(pc::cell_width, pc::cell_height), 12);
    keeper.presented(graphics({{1, 1}}, 4), settle);
    const auto third = show();
    ASSERT_TRUE(third && third->before);
    // `before` moves on with each show: it is now the 12 of the second frame and no longer the 9
    // of the first.
    EXPECT_EQ(third->before->at(pc::cell_width, pc::cell_height), 12);
    keeper.forget();
    keeper.presented(graphics({}), settle);
    const auto again = show();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->before, nullptr) << "after a forget, all new again";
}

TEST_F(Keeper, DamageAddsUpUntilShownAndAFrameWithoutChangesShowsNothing) {
    keeper.presented(graphics({}), settle);
    ASSERT_TRUE(show());  // the first, whole
    keeper.presented(graphics({{0, 0}}), settle);
    // Presented before the last frame was shown, so its damage joins the first's: cells (0, 0) and
    // (24, 79) are opposite corners, and their box is the whole screen.
    keeper.presented(graphics({{24, 79}}), settle);  // not shown in between
    const auto update = show();
    ASSERT_TRUE(update);
    expect_rect(update->box, {0, 0, pc::text_rows, pc::text_columns});
    EXPECT_TRUE(update->changed.at(0, 0) && update->changed.at(24, 79));
    EXPECT_EQ(update->pixels.at(79 * pc::cell_width, 24 * pc::cell_height), 9);
    keeper.presented(graphics({}), settle);
    // A frame without damage still counts as pending; only the show finds that there is nothing to
    // send.
    EXPECT_TRUE(keeper.pending());
    EXPECT_FALSE(show());
}

TEST_F(Keeper, ChangesFarApartAreRectanglesOfTheirOwnWhereThePolicySplitsThem) {
    keeper.presented(graphics({}), settle);
    // Gets the first show out of the way, which is whole whatever is damaged and would give one
    // rectangle for the screen.
    ASSERT_TRUE(show());
    // A policy is the smallest gap of untouched columns to split at, then the most rectangles to
    // give.
    const device::RectPolicy two{pc::text_columns / 4, 2};  // the window's: a gap of 20 columns
    const device::RectPolicy apart{3, pc::text_columns};    // the terminal's: every gap of 3
    struct Case {
        device::RectPolicy policy;
        std::initializer_list<std::pair<int, int>> cells;
        std::vector<pc::CellRect> want;
    };
    // Gaps are counted in columns alone: cells in columns 2 and 21 have 18 between them (3 to 20)
    // and stay together, those in 2 and 23 have 20 and split. Empty rows split nothing, as rows 2
    // to 4 in the first case show. Each rectangle then takes just the rows its own cells need, so
    // columns 4 to 7 of the last case give rows 3 and 4.
    const Case cases[] = {
        {two, {{1, 2}, {5, 9}, {20, 60}}, {{1, 2, 5, 8}, {20, 60, 1, 1}}},  // the log, and a day's segment
        {two, {{1, 2}, {2, 21}}, {{1, 2, 2, 20}}},                          // a gap of 18 columns: one box
        {two, {{1, 2}, {2, 23}}, {{1, 2, 1, 1}, {2, 23, 1, 1}}},            // a gap of 20
        {two, {{7, 40}}, {{7, 40, 1, 1}}},
        // Three groups: two boxes, split at the wider gap, the first of two as wide.
        {two, {{0, 0}, {3, 30}, {4, 75}}, {{0, 0, 4, 31}, {4, 75, 1, 1}}},
        {two, {{0, 0}, {3, 25}, {4, 50}}, {{0, 0, 1, 1}, {3, 25, 2, 26}}},
        {{}, {{0, 0}, {24, 79}}, {{0, 0, 25, 80}}},  // no split: the bounding box
        {apart, {{0, 0}, {3, 4}, {4, 7}, {9, 79}}, {{0, 0, 1, 1}, {3, 4, 2, 4}, {9, 79, 1, 1}}},  // gaps 3, 2, 71
    };
    for (const Case& c : cases) {
        // One keeper serves all the cases: each show empties the damage, so the next case starts
        // with its own cells alone.
        keeper.presented(graphics(c.cells), settle);
        const auto update = show();
        ASSERT_TRUE(update);
        const std::vector<pc::CellRect> rects = device::rects_of(update->changed, c.policy);
        ASSERT_EQ(rects.size(), c.want.size());
        for (size_t i = 0; i < c.want.size(); ++i) expect_rect(rects[i], c.want[i]);
    }
    EXPECT_TRUE(device::rects_of(pc::Damage{}, apart).empty());
}

TEST_F(Keeper, TheTextScreenIsShownWholeInTheFontWhenItChanged) {
    text->at(0, 0) = pc::TextCell{'A', 0x07};
    // A text frame has no damage marked here: the keeper finds the change by comparing the text
    // with what it showed.
    keeper.presented(text_frame(), settle);
    const auto update = show();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->mode, pc::Mode::text);
    EXPECT_TRUE(update->changed.all());
    // Nothing was drawn on the pixel screen in this test, so a lit pixel in the first cell can
    // only come from the text.
    bool lit = false;
    for (int y = 0; y < pc::cell_height; ++y) {
        for (int x = 0; x < pc::cell_width; ++x) lit = lit || update->pixels.at(x, y) != 0;
    }
    EXPECT_TRUE(lit) << "the A";
    EXPECT_EQ(update->text.at(0, 0).code, 'A');
    keeper.presented(text_frame(), settle);
    EXPECT_FALSE(show()) << "the same text again";
    text->at(1, 0) = pc::TextCell{'B', 0x07};
    keeper.presented(text_frame(), settle);
    const auto changed = show();
    ASSERT_TRUE(changed);
    // One cell differs, yet all are marked: text is not shown in part.
    EXPECT_TRUE(changed->changed.all());
}

TEST_F(Keeper, AModeSwitchDropsTheFrameOfTheModeBeforeAndShowsTheNextWhole) {
    keeper.presented(graphics({}), settle);
    ASSERT_TRUE(show());
    keeper.presented(graphics({{5, 5}}), settle);
    // The frame for (5, 5) was presented but not shown; the switch drops it, so it cannot appear
    // in the new mode.
    keeper.mode_changed();
    EXPECT_FALSE(keeper.pending());
    EXPECT_FALSE(show());
    // A forget would otherwise have the last frame shown again, but that one belongs to the mode
    // before.
    keeper.forget();
    EXPECT_FALSE(show()) << "nothing of this mode to show again";
    keeper.presented(graphics({{5, 5}}), settle);
    const auto update = show();
    ASSERT_TRUE(update);
    EXPECT_TRUE(update->changed.all());
}

TEST_F(Keeper, AfterAForgetTheNextShowIsTheWholeOfWhatItShowedLast) {
    keeper.presented(graphics({{2, 2}}, 9), settle);
    ASSERT_TRUE(show());
    pixels->pixels[0] = 4;  // drawn since, never presented
    // No frame is presented after this: the next show has to come from the keeper's copy, which
    // does not have the pixel just drawn.
    keeper.forget();
    const auto again = show();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->changed.all());
    EXPECT_EQ(again->pixels.at(2 * pc::cell_width, 2 * pc::cell_height), 9);
    EXPECT_EQ(again->pixels.at(0, 0), 0) << "what it showed, not the screen now";
    // The forget is used up by one show.
    EXPECT_FALSE(show());
}

TEST_F(Keeper, InPlaceItShowsTheFramesOwnPixelsAndKeepsNoCopyToShowAgain) {
    keeper.presented(graphics({{1, 1}}, 9), settle);
    const auto first = keeper.show_in_place(now);
    ASSERT_TRUE(first);
    // Unlike show(), no copy is made, so the update follows whatever the program draws next and is
    // to be used before that.
    EXPECT_EQ(&first->pixels, pixels.get()) << "the frame's own pixels";
    EXPECT_TRUE(first->changed.all());
    keeper.presented(graphics({{4, 7}}), settle);
    const auto update = keeper.show_in_place(now);
    ASSERT_TRUE(update);
    expect_rect(update->box, {4, 7, 1, 1});
    // With no copy there is nothing to repeat at once; the forget is remembered instead, and makes
    // the next frame whole even though it has no damage.
    keeper.forget();
    EXPECT_FALSE(keeper.show_in_place(now)) << "no copy to show again";
    keeper.presented(graphics({}), settle);
    const auto whole = keeper.show_in_place(now);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->changed.all()) << "after a forget, the next frame whole";
}

TEST_F(Keeper, ItShowsAFrameAnIntervalWhileKeysKeepComing) {
    // Nothing has been shown to count an interval from, so the first frame does not wait.
    EXPECT_TRUE(keeper.due(now)) << "before the first frame";
    keeper.presented(graphics({}), settle);
    ASSERT_TRUE(show());
    EXPECT_FALSE(keeper.due(now + 15ms));
    EXPECT_TRUE(keeper.due(now + ScreenKeeper::frame_interval));
    // 10 ms gone and 6 left make the 16 whole milliseconds of an interval; at 20 ms the interval
    // is over, and the rest is 0 and not negative.
    EXPECT_EQ(keeper.rest_ms(now + 10ms), 6);
    EXPECT_EQ(keeper.rest_ms(now + 20ms), 0);
}

}  // namespace

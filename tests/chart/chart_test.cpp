// The calculator screen that chart/ draws, run through the whole program: its texts, the log
// window, the grid and its red line, and the curve, against pixels and cells worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/program_fixture.h"

namespace {

constexpr int green = 2, cyan = 3, red = 4, magenta = 5, grey = 7;

using Chart = ProgramTest;

TEST_F(Chart, TheSetUpScreenHasItsTextsInPlace) {
    run("");
    EXPECT_EQ(text(0, 12, 27), " THC %            Vardolune");
    EXPECT_TRUE(coloured(0, 13, 5, green));
    EXPECT_TRUE(coloured(0, 30, 9, cyan));
    for (int i = 0; i <= 20; ++i) {
        const int level = 1000 - 50 * i;
        const std::string label = std::to_string(level) + "%";
        EXPECT_EQ(text(i + 1, 18 - static_cast<int>(label.size()), static_cast<int>(label.size())), label);
        EXPECT_EQ(cell(i + 1, 17), (view::ViewCell{U'%', grey})) << "row " << i + 1;
    }
    EXPECT_EQ(text(22, 14, 4), "DAYS");
    const int week_columns[] = {20, 30, 39, 48, 58, 68, 77};
    for (int week = 0; week <= 6; ++week) {
        EXPECT_EQ(cell(22, week_columns[week]), (view::ViewCell{static_cast<char32_t>(U'0' + week), grey}))
            << "week " << week;
    }
    EXPECT_EQ(text(23, 0, 80), " <1> = GOT HIGH TODAY <2> = NO SMOKE TODAY  <3> = REGEN SCREEN <ESC> = QUIT     ");
    EXPECT_TRUE(coloured(23, 0, 80, cyan));
    EXPECT_EQ(text(24, 0, 71), "        Your THC % must fall below RED line to pass standard drug test!");
    EXPECT_TRUE(coloured(24, 0, 35, cyan));
    EXPECT_TRUE(coloured(24, 35, 3, red));
    EXPECT_TRUE(coloured(24, 38, 33, cyan));
}

TEST_F(Chart, TheLogWindowFramesTheLeftColumnsInRed) {
    run("");
    EXPECT_EQ(text(0, 0, 12), "╔══════════╗");
    for (int row = 1; row <= 21; ++row) EXPECT_EQ(text(row, 0, 12), "║          ║") << "row " << row;
    EXPECT_EQ(text(22, 0, 12), "╚══════════╝");
    EXPECT_TRUE(coloured(0, 0, 12, red));
    EXPECT_TRUE(coloured(22, 0, 12, red));
    // Only leading spaces of the texts lie under it: column 12 on holds what it always did.
    EXPECT_EQ(text(1, 12, 6), " 1000%");
    EXPECT_EQ(text(22, 12, 6), "  DAYS");
}

TEST_F(Chart, TheGridIsGreenWithARedLineAndItsTicks) {
    run("");
    EXPECT_EQ(pixel(159, 20), green);
    EXPECT_EQ(pixel(159, 160), green);
    EXPECT_EQ(pixel(400, 20), green);
    EXPECT_EQ(pixel(400, 300), green);
    EXPECT_EQ(pixel(639, 150), green);
    for (int x = 160; x <= 639; ++x) ASSERT_EQ(pixel(x, 286), red) << "x " << x;
    EXPECT_EQ(pixel(400, 285), 0);
    EXPECT_EQ(pixel(400, 287), 0);
    int level_ticks = 0, day_ticks = 0;
    for (int y = 0; y < 350; ++y) level_ticks += pixel(150, y) == green;
    for (int x = 0; x < 640; ++x) day_ticks += pixel(x, 305) == green;
    EXPECT_EQ(level_ticks, 21);
    EXPECT_EQ(day_ticks, 43);
    EXPECT_EQ(pixel(149, 286), green);
    EXPECT_EQ(pixel(148, 286), 0);
    EXPECT_EQ(pixel(621, 310), green);
    EXPECT_EQ(pixel(621, 311), 0);
    EXPECT_EQ(pixel(632, 305), 0);  // no tick right of day 42
}

TEST_F(Chart, TheCurveWrapsAfter41DaysAndTheLogScrolls) {
    run(std::string(42, '1'));
    // Day 41 at 986.7 ends at column 41; the pen moves back to column 0 at 888.0 (y 51), and day
    // 42 at 988.03 draws from there, over the frame's green edge.
    EXPECT_EQ(pixel(610, 23), magenta);
    EXPECT_EQ(pixel(159, 51), magenta);
    EXPECT_EQ(pixel(159, 52), green);
    EXPECT_EQ(pixel(170, 23), magenta);
    EXPECT_EQ(text(20, 1, 9), "42) 988  ");
    EXPECT_EQ(text(1, 1, 9), "23) 911  ");
    EXPECT_EQ(text(21, 1, 10), "          ");
}

TEST_F(Chart, TheLogScrollsFromItsTwentyFirstLine) {
    run(std::string(20, '2'));
    EXPECT_EQ(text(20, 1, 3), "20)");
    EXPECT_EQ(text(21, 1, 3), "   ");
    run(std::string(21, '2'));
    EXPECT_EQ(text(1, 1, 3), " 2)");
    EXPECT_EQ(text(20, 1, 3), "21)");
    EXPECT_EQ(text(21, 1, 3), "   ");
    EXPECT_EQ(text(21, 0, 12), "║          ║");
}

}  // namespace

/*
 * Checks that the chart's pixel mapping truncates to whole pixels, with derive_steps() called
 * before the shared chart_layout is used.
 */
#include "chart/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Geometry, StepsAreIntegerDivisions) {
    chart::derive_steps();
    EXPECT_EQ(chart::chart_layout.day_step, 11.0);
    EXPECT_EQ(chart::chart_layout.level_step, 14.0);
}

TEST(Geometry, DaysAndLevelsMapToTruncatedPixels) {
    chart::derive_steps();
    const std::pair<double, int> days[] = {{0, 159}, {1, 170}, {7, 236}, {41, 610}, {42, 621}};
    for (const auto& [day, x] : days) EXPECT_EQ(chart::x_of_day(day), x) << "day " << day;
    // Truncation comes after subtracting from 300: level 81 rises 22.68 pixels at 14 per 50,
    // leaving 277.32, hence 277.
    const std::pair<double, int> levels[] = {
        {0, 300},   {50, 286},   {90, 274},   {81, 277},   {100, 272},
        {500, 160}, {999.9, 20}, {996.5, 20}, {996.4, 21}, {1000, 20},
    };
    for (const auto& [level, y] : levels) EXPECT_EQ(chart::y_of_level(level), y) << "level " << level;
}

}  // namespace

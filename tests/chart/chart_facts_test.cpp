// What the chart draws, read back from its pixels and cells, is what everything that speaks of
// it uses: the red line's level (the crossings, the page's words, the whole plan's picture) and
// the log's length (the log of days, the chart in words).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/day_log.h"
#include "app/plan_plot.h"
#include "app/plan_svg.h"
#include "app/plan_words.h"
#include "app/red_line_crossings.h"
#include "chart/geometry.h"
#include "chart/grid.h"
#include "chart/log_window.h"
#include "tests/app/program_fixture.h"
#include "tests/app/svg_reading.h"

namespace {

constexpr int red = 4;  // the palette's red, as the screen holds it

class ChartFacts : public ProgramTest {
protected:
    // The level of the one red row of the chart's interior, mapped back through the geometry.
    double red_row_level() {
        run("");
        const chart::ChartLayout& c = chart::chart_layout;
        std::vector<int> red_rows;
        for (int y = c.top + 1; y < c.bottom; ++y) {
            if (pixel((c.left + c.right) / 2, y) == red) red_rows.push_back(y);
        }
        EXPECT_EQ(red_rows.size(), 1u);
        if (red_rows.empty()) return -1;
        return (c.bottom - red_rows[0]) * 1000.0 / (c.bottom - c.top);
    }
};

TEST_F(ChartFacts, TheRedLineThatIsDrawnIsTheLevelEveryoneUses) {
    const double line = red_row_level();
    EXPECT_EQ(line, 50);
    EXPECT_EQ(chart::red_line_level(), line);

    app::RedLineCrossings crossings;
    app::PlanPlotKeeper plot;
    app::observe_days(crossings);
    app::observe_days(plot);
    app::start_day_log();
    app::begin_calculator_run();
    app::log_day(1, true, line + 0.001, 5);
    EXPECT_EQ(crossings.last(), app::RedLineCrossing::none);
    EXPECT_EQ(app::plan_now(crossings.last()), "Day 1: 50 %. 1 day without smoke to the red line.");
    app::log_day(2, false, line - 0.001, 3);
    EXPECT_EQ(crossings.last(), app::RedLineCrossing::went_under);
    EXPECT_EQ(app::plan_now(crossings.last()), "Day 2: 50 %, under the red line.");

    const std::string svg = app::plan_svg(plot.plot(), app::last_day_of_this_run());
    const std::vector<double> drawn = svg_reading::numbers_of(svg_reading::path_of(svg, "#aa0000"));
    ASSERT_EQ(drawn.size(), 3u);  // M left,y H right
    EXPECT_NEAR(svg_reading::axes_of(svg).at(drawn[0], drawn[1]).level, line, 0.02);
    EXPECT_NE(svg.find(">50 %<"), std::string::npos);
}

TEST_F(ChartFacts, TheLogShowsAsManyDaysAsTheLogOfDaysKeeps) {
    run(std::string(25, '1'));
    int rows_with_a_day = 0;
    for (int row = 1; row <= chart::log_rows; ++row) rows_with_a_day += text(row, 3, 1) == ")";
    EXPECT_EQ(rows_with_a_day, 20);
    EXPECT_EQ(chart::logged_days_shown, rows_with_a_day);
    const std::vector<app::LoggedDay> kept = app::logged_days();
    ASSERT_EQ(kept.size(), 20u);
    EXPECT_EQ(text(1, 1, 3), " 6)");  // the oldest day shown is the oldest kept
    EXPECT_EQ(kept.front().day, 6);
    const std::string words = app::chart_words();
    EXPECT_NE(words.find("The log: Day 6: "), std::string::npos) << words;
    EXPECT_EQ(words.find("Day 5: "), std::string::npos) << words;
}

}  // namespace

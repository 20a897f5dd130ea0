// The whole plan as a picture: its days kept in bounded memory, and its SVG read back through its
// own axes against the table of days of the same keys, with colours and labels written out by
// hand.
#include "app/plan_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/day_log.h"
#include "app/days_csv.h"
#include "app/plan_plot.h"
#include "pc/palette.h"
#include "tests/app/program_fixture.h"
#include "tests/app/svg_reading.h"

namespace {

// The picture of the days `plot` heard so far, as --plot writes it.
std::string whole_plan(const app::PlanPlotKeeper& plot) {
    return app::plan_svg(plot.plot(), app::last_day_of_this_run());
}

using svg_reading::Line;
using svg_reading::Point;

constexpr const char* green = "#00aa00";
constexpr const char* cyan = "#00aaaa";
constexpr const char* magenta = "#aa00aa";

TEST(PlanPlot, EachDayHasAColumnUntilTheyFillTheWidthThenNeighboursMergeInPairs) {
    app::PlanPlotKeeper keeper;
    for (int day = 1; day <= 640; ++day) keeper.add_day(day <= 320 ? 1 : 2, day, day % 2 ? 5 : 3);
    const app::PlanPlot& plot = keeper.plot();
    ASSERT_EQ(plot.days_a_column, 1u);
    ASSERT_EQ(plot.columns.size(), 640u);
    EXPECT_EQ(plot.columns[0].low, 1);
    EXPECT_EQ(plot.columns[0].colour(), 5);
    EXPECT_EQ(plot.columns[320].runs_begun, 1);  // day 321 begins run 2
    EXPECT_EQ(plot.columns[320].first_run_begun, 2);

    keeper.add_day(3, 0.5, 2);  // day 641: every column now holds two days
    ASSERT_EQ(plot.days_a_column, 2u);
    ASSERT_EQ(plot.columns.size(), 321u);
    EXPECT_EQ(plot.columns[0].low, 1);
    EXPECT_EQ(plot.columns[0].high, 2);
    EXPECT_EQ(plot.columns[0].colour(), 3);      // one day each of 5 and 3: the lower colour on a tie
    EXPECT_EQ(plot.columns[160].runs_begun, 1);  // days 321 and 322
    EXPECT_EQ(plot.columns[320].low, 0.5);
    EXPECT_EQ(plot.columns[320].first_run_begun, 3);

    for (int day = 642; day <= 1000000; ++day) keeper.add_day(3, day % 7, day % 3 ? 2 : 4);
    EXPECT_EQ(plot.days, 1000000u);
    EXPECT_EQ(plot.days_a_column, 2048u);    // 640 x 1024 < 1,000,000 <= 640 x 2048
    EXPECT_EQ(plot.columns.size(), 489u);    // 1,000,000 / 2048, rounded up
    EXPECT_EQ(plot.columns[0].colour(), 2);  // of days 1 to 2048: 320 of 3, 320 of 5, 939 of 2, 469 of 4
    EXPECT_EQ(plot.columns[100].colour(), 2);
    EXPECT_EQ(plot.columns[100].low, 0);
    EXPECT_EQ(plot.columns[100].high, 6);
    int runs = 0;
    for (const auto& column : plot.columns) runs += column.runs_begun;
    EXPECT_EQ(runs, 3);
}

class PlanSvg : public ProgramTest {
protected:
    void SetUp() override {
        app::observe_days(table);
        app::observe_days(plot);
    }
    std::string whole_plan() const { return ::whole_plan(plot); }

    // The table's rows: (run, day, level).
    struct Row {
        int run;
        double day, level;
    };
    app::DaysCsv table;
    app::PlanPlotKeeper plot;

    std::vector<Row> rows() const {
        std::istringstream lines(table.text());
        std::vector<Row> out;
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            Row row{};
            int high = 0;
            EXPECT_EQ(std::sscanf(line.c_str(), "%d,%lf,%d,%lf", &row.run, &row.day, &high, &row.level), 4) << line;
            out.push_back(row);
        }
        return out;
    }
};

// A pixel is 17/640 of a day here and at most 1000/320 of a percent; coordinates are written to
// a hundredth of a pixel.
constexpr double close_enough = 0.02;

TEST_F(PlanSvg, ItsPointsAreTheDaysOfEveryRunInTheColoursOfTheChartThenTheForecastDashed) {
    // Run 1: x before any 1 or 2 (green), 1 x (magenta), 2 x (cyan); run 2: 1222; run 3 has no
    // day; run 4: 12, ending at 90 %: 81, 72.9, 65.61, 59.049, 53.1441, 47.82969 without smoke.
    run("x1x2x31222331"
        "2");
    const std::string svg = whole_plan();
    const std::vector<Row> days = rows();
    ASSERT_EQ(days.size(), 11u);
    const std::vector<Line> lines = svg_reading::lines_of(svg);
    // The colours and lengths of the stretches, worked out by hand: each starts where the day
    // before ends, or at 0 on the day before a run's first.
    const std::vector<std::pair<std::string, size_t>> stretches = {{green, 2}, {magenta, 3}, {cyan, 3}, {magenta, 2},
                                                                   {cyan, 4},  {magenta, 2}, {cyan, 2}, {cyan, 7}};
    ASSERT_EQ(lines.size(), stretches.size());
    size_t next_day = 0;  // the table's row the next point is to be
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].colour, stretches[i].first) << i;
        EXPECT_FALSE(lines[i].dashed) << i;
        ASSERT_EQ(lines[i].points.size(), stretches[i].second) << i;
        const bool begins_run = next_day == 0 || days[next_day].run != days[next_day - 1].run;
        const Point start = lines[i].points[0];
        EXPECT_NEAR(start.day, static_cast<double>(next_day), close_enough) << i;
        EXPECT_NEAR(start.level, begins_run ? 0 : days[next_day - 1].level, close_enough) << i;
        for (size_t p = 1; p < lines[i].points.size(); ++p, ++next_day) {
            EXPECT_NEAR(lines[i].points[p].day, static_cast<double>(next_day + 1), close_enough) << i;
            EXPECT_NEAR(lines[i].points[p].level, days[next_day].level, close_enough) << i << " " << p;
        }
    }
    EXPECT_EQ(next_day, days.size());  // every day, once
    EXPECT_EQ(svg_reading::curve_days(lines).size(), days.size());

    const Line& forecast = lines.back();
    EXPECT_TRUE(forecast.dashed);
    EXPECT_EQ(forecast.colour, cyan);
    EXPECT_NEAR(forecast.points.front().level, 90, close_enough);
    EXPECT_NEAR(forecast.points.back().day, 17, close_enough);  // 11 days, then 6 without smoke
    EXPECT_NEAR(forecast.points.back().level, 47.82969, close_enough);
    EXPECT_NE(svg.find(">under the red line on day 8</text>"), std::string::npos);  // run 4's day 2 + 6

    const std::vector<double> breaks = svg_reading::run_breaks_of(svg);
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_NEAR(breaks[0], 5, close_enough);
    EXPECT_NEAR(breaks[1], 9, close_enough);
    EXPECT_NE(svg.find(">run 2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">run 4</text>"), std::string::npos);

    EXPECT_NE(svg.find("<title id=\"title\">Quentorvallium: the whole plan, 11 days in 3 runs</title>"),
              std::string::npos);
    EXPECT_NE(svg.find("The last day, day 2 of run 4, is at 90 %; the dashed line is 6 days without smoke after it, "
                       "under the red line on day 8. The forecast is the program's rule of thumb, not a test's "
                       "result.</desc>"),
              std::string::npos);
}

TEST_F(PlanSvg, WithoutADayOverTheLineInThePlanNowThereIsNoForecast) {
    const std::pair<const char*, const char*> cases[] = {
        {"12222222", "The last day, day 8 of run 1, is at 48 %, under the red line.</desc>"},  // 47.82969
        {"13", "The plan now on has no day entered yet.</desc>"},
        {"", "No day entered yet.</desc>"},
    };
    for (const auto& [keys, said] : cases) {
        run(keys);
        const std::string svg = whole_plan();
        EXPECT_NE(svg.find(said), std::string::npos) << keys;
        EXPECT_EQ(svg.find("under the red line on day"), std::string::npos) << keys;
        for (const Line& line : svg_reading::lines_of(svg)) EXPECT_FALSE(line.dashed) << keys;
    }
}

TEST(PlanSvgColours, AreTheChartsPensAsThePaletteShowsThem) {
    const auto hex = [](int colour) {
        const pc::Rgb rgb = pc::ega_palette[static_cast<size_t>(colour)];
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
        return std::string(text);
    };
    EXPECT_EQ(hex(2), green);
    EXPECT_EQ(hex(3), cyan);
    EXPECT_EQ(hex(5), magenta);
    EXPECT_EQ(hex(4), "#aa0000");
}

// Plans recorded day by day as the program records them, by its rule: `pattern` repeated for
// `count` days, "1" a high day, "2" a day without smoke, "3" a new run whose first day is high.
void record_plan(app::PlanPlotKeeper& plot, const std::string& pattern, int count) {
    app::observe_days(plot);
    app::start_day_log();
    app::begin_calculator_run();
    double level = 0, day = 0;
    for (int i = 0; i < count; ++i) {
        const char key = pattern[static_cast<size_t>(i) % pattern.size()];
        if (key == '3') {
            app::begin_calculator_run();
            level = 0, day = 0;
        }
        if (key != '2') level += 100;
        app::log_day(++day, key != '2', level, key == '2' ? 3 : 5);
        level *= 0.9;
    }
    app::stop_observing_days(plot);
}

TEST(PlanSvgSize, AnyPlanStaysUnder256KB) {
    const std::pair<std::string, int> plans[] = {
        {"12", 640},      // every day its own point, each its own colour
        {"13", 640},      // every day its own run
        {"12", 641},      // the first columns of two days
        {"12", 1000000},  // a million days
        {"13", 1000000},  // a million runs
        {"1222", 1000000},
    };
    for (const auto& [pattern, days] : plans) {
        app::PlanPlotKeeper plot;
        record_plan(plot, pattern, days);
        const std::string svg = whole_plan(plot);
        EXPECT_LT(svg.size(), 256u * 1024) << pattern << " x " << days;
        EXPECT_NE(svg.find("</svg>\n"), std::string::npos);
    }
}

TEST(PlanSvgSize, AMillionDaysAreBarsFromEachColumnsLowestToItsHighestLevel) {
    app::PlanPlotKeeper plot;
    record_plan(plot, "12", 1000000);  // 1 at 526.3 %, 2 at 473.7 %, once the level has settled
    const std::string svg = whole_plan(plot);
    EXPECT_NE(svg.find("Each bar holds 2048 days"), std::string::npos);
    EXPECT_TRUE(svg_reading::lines_of(svg).size() == 1 && svg_reading::lines_of(svg)[0].dashed);  // the forecast
    // A tie of the two colours: cyan, the lower palette colour. Bars are "Mx,lowVhigh".
    const std::vector<double> bars = svg_reading::numbers_of(svg_reading::path_of(svg, cyan));
    ASSERT_EQ(bars.size(), 489u * 3);
    const svg_reading::Axes axes = svg_reading::axes_of(svg);
    for (size_t i = 3; i < bars.size(); i += 3) {  // the first holds the first days, from 100 %
        EXPECT_NEAR(axes.at(bars[i], bars[i + 1]).level, 473.684, 0.05) << i;
        EXPECT_NEAR(axes.at(bars[i], bars[i + 2]).level, 526.316, 0.05) << i;
    }
    EXPECT_NEAR(axes.at(bars[0], bars[1]).level, 90, 0.05);  // day 2
}

}  // namespace

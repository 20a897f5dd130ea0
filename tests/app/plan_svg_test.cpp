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
#include "dos/format.h"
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
    for (int day = 1; day <= 640; ++day)
        keeper.add_day({day <= 320 ? 1 : 2, static_cast<double>(day), false, static_cast<double>(day),
                        static_cast<short>(day % 2 ? 5 : 3)});
    const app::PlanPlot& plot = keeper.plot();
    ASSERT_EQ(plot.days_a_column, 1u);
    ASSERT_EQ(plot.columns.size(), 640u);
    EXPECT_EQ(plot.columns[0].low, 1);
    EXPECT_EQ(plot.columns[0].colour(), 5);
    EXPECT_EQ(plot.columns[320].runs_begun, 1);  // day 321 begins run 2
    EXPECT_EQ(plot.columns[320].first_run_begun, 2);

    keeper.add_day({3, 1, false, 0.5, 2});  // day 641: every column now holds two days
    ASSERT_EQ(plot.days_a_column, 2u);
    ASSERT_EQ(plot.columns.size(), 321u);
    EXPECT_EQ(plot.columns[0].low, 1);
    EXPECT_EQ(plot.columns[0].high, 2);
    EXPECT_EQ(plot.columns[0].colour(), 3);      // one day each of 5 and 3: the lower colour on a tie
    EXPECT_EQ(plot.columns[160].runs_begun, 1);  // days 321 and 322
    EXPECT_EQ(plot.columns[320].low, 0.5);
    EXPECT_EQ(plot.columns[320].first_run_begun, 3);

    for (int day = 642; day <= 1000000; ++day)
        keeper.add_day(
            {3, static_cast<double>(day), false, static_cast<double>(day % 7), static_cast<short>(day % 3 ? 2 : 4)});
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
    // Said in the axis's count, then in the run's own: run 4's day 2 + 6.
    EXPECT_EQ(svg_reading::answer_of(svg), "under the red line on day 17, day 8 of run 4");

    const std::vector<double> breaks = svg_reading::run_breaks_of(svg);
    ASSERT_EQ(breaks.size(), 2u);
    EXPECT_NEAR(breaks[0], 5, close_enough);
    EXPECT_NEAR(breaks[1], 9, close_enough);
    EXPECT_NE(svg.find(">run 2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">run 4</text>"), std::string::npos);

    EXPECT_NE(svg.find("<title id=\"title\">Quentorvallium: the whole plan, 11 days in 3 runs</title>"),
              std::string::npos);
    EXPECT_NE(svg.find("The last day, day 2 of run 4, is at 90 %; the dashed line is 6 days without smoke after it, "
                       "under the red line on day 17, day 8 of run 4. The forecast is the program's rule of thumb, "
                       "not a test's result.</desc>"),
              std::string::npos);
}

TEST_F(PlanSvg, WithoutADayOverTheLineInThePlanNowThePictureSaysWhereItStandsAndHasNoForecast) {
    struct Case {
        const char* keys;
        const char* label;  // beside its point in the plot
        const char* said;   // at the end of the <desc>
    };
    const Case cases[] = {
        // Under on day 8 (47.82969 %), in its one run.
        {"12222222", "under the red line since day 8",
         "The last day, day 8 of run 1, is at 48 %, under the red line since day 8.</desc>"},
        // Run 2 goes under on its day 8, the plan's 10th.
        {"1x3122222222", "under the red line since day 10, day 8 of run 2",
         ", under the red line since day 10, day 8 of run 2.</desc>"},
        {"x22", "never over the red line", "is at 0 %, under the red line, and the run was never over it.</desc>"},
        {"13", "run 2: a new plan, no day yet",
         "Run 2, a new plan, has no day entered yet; the runs before it stay drawn.</desc>"},
        {"", "", " No day entered yet.</desc>"},  // in the plot's middle
    };
    for (const Case& c : cases) {
        run(c.keys);
        const std::string svg = whole_plan();
        EXPECT_EQ(svg_reading::answer_of(svg), c.label) << c.keys;
        EXPECT_NE(svg.find(c.said), std::string::npos) << c.keys;
        EXPECT_EQ(svg.find("under the red line on day"), std::string::npos) << c.keys;
        EXPECT_EQ(svg.find("forecast: days without smoke"), std::string::npos)
            << c.keys << ": no forecast in the legend";
        for (const Line& line : svg_reading::lines_of(svg)) EXPECT_FALSE(line.dashed) << c.keys;
    }
    run("");
    EXPECT_NE(whole_plan().find(">No day entered yet.</text>"), std::string::npos);
    run("1");
    EXPECT_NE(whole_plan().find(">forecast: days without smoke</text>"), std::string::npos);
}

TEST_F(PlanSvg, TheAnswerStandsInThePlotBesideWhereTheForecastMeetsTheRedLine) {
    run("1111x2");  // 278.56 % on day 6 (an x is no high day); under on day 6 + 17
    const std::string svg = whole_plan();
    const svg_reading::Axes axes = svg_reading::days_axes_of(svg);
    const std::vector<double> frame = svg_reading::numbers_of(svg.substr(svg.find("<rect x=")));  // x, y, w, h
    const size_t at = svg.find("<g class=\"answer\"");
    ASSERT_NE(at, std::string::npos);
    const double x = std::stod(svg_reading::attribute(svg, svg.find("<text ", at), "x"));
    const double y = std::stod(svg_reading::attribute(svg, svg.find("<text ", at), "y"));
    EXPECT_GT(x, frame[0]);
    EXPECT_LT(x, frame[0] + frame[2]);
    EXPECT_GT(y, frame[1]);
    EXPECT_LT(y, frame[1] + frame[3]);
    // Its words end near the day it names, and stand near the red line.
    EXPECT_NEAR(axes.at(x, y).day, 23, 3);
    EXPECT_NEAR(axes.at(x, y).level, 50, 40);
    EXPECT_EQ(svg_reading::answer_of(svg), "under the red line on day 23");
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
    for (const Line& line : svg_reading::lines_of(svg)) EXPECT_EQ(line.scale, 1u);  // only after the break
    // A tie of the two colours: cyan, the lower palette colour. Bars are "Mx,lowVhigh".
    const std::vector<double> bars = svg_reading::numbers_of(svg_reading::path_of(svg, cyan));
    ASSERT_EQ(bars.size(), 489u * 3);
    const svg_reading::Axes axes = svg_reading::days_axes_of(svg);
    for (size_t i = 3; i < bars.size(); i += 3) {  // the first holds the first days, from 100 %
        EXPECT_NEAR(axes.at(bars[i], bars[i + 1]).level, 473.684, 0.05) << i;
        EXPECT_NEAR(axes.at(bars[i], bars[i + 2]).level, 526.316, 0.05) << i;
    }
    EXPECT_NEAR(axes.at(bars[0], bars[1]).level, 90, 0.05);  // day 2
}

// The high days' strip: the test's record_plan counts a day high where its key is not a 2.
TEST(PlanSvgHighDays, EveryColumnWithAHighDayShowsItAsHighAsItsShare) {
    struct Case {
        std::string pattern;
        int days;
        size_t marks;          // one for each column with a high day
        double every;          // days between the high days
        double height;         // each mark's, in the picture's units
        double days_a_column;  // as the picture says it
    };
    const Case cases[] = {
        {"122", 20000, 625, 0, 12.0 * 32 / 3 / 32, 32},        // a third of each column's days: 4 of 12
        {"1" + std::string(499, '2'), 20000, 40, 500, 2, 32},  // 1 day in 32: still 2 units
        {"1" + std::string(999999, '2'), 1000000, 1, 0, 2, 2048},
    };
    for (const Case& c : cases) {
        app::PlanPlotKeeper plot;
        record_plan(plot, c.pattern, c.days);
        const std::string svg = whole_plan(plot);
        ASSERT_NE(svg.find(dos::format("high days in each column of %.0f days", c.days_a_column)), std::string::npos);
        const std::vector<svg_reading::HighDayMark> marks = svg_reading::high_day_marks(svg);
        ASSERT_EQ(marks.size(), c.marks) << c.pattern.substr(0, 3) << " x " << c.days;
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_NEAR(marks[i].height, c.height, 0.5) << i;
            // In the column of its high day: the column's middle is within half a column of it.
            if (c.every > 0) {
                EXPECT_NEAR(marks[i].day, static_cast<double>(i) * c.every + 1, c.days_a_column / 2) << i;
            }
        }
    }
}

TEST_F(PlanSvg, AHighDayIsMarkedByWhatWasTypedNotByThePensColour) {
    run("1x21");  // the x keeps the magenta pen, and is no high day
    const std::string svg = whole_plan();
    ASSERT_EQ(svg_reading::lines_of(svg)[0].colour, magenta);
    ASSERT_EQ(svg_reading::lines_of(svg)[0].points.size(), 3u);  // days 1 and 2 in magenta
    const std::vector<svg_reading::HighDayMark> marks = svg_reading::high_day_marks(svg);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0].day, 0.5, close_enough);  // the middle of day 1's column
    EXPECT_NEAR(marks[1].day, 3.5, close_enough);
    EXPECT_NEAR(marks[0].height, 12, close_enough);  // the whole of its one day
    EXPECT_NE(svg.find(">high days: a mark under each</text>"), std::string::npos);
}

TEST_F(PlanSvg, ALongPlansForecastIsDrawnAfterABreakAtAScaleOfItsOwn) {
    // 394 days, the last at 343.9 %: the 19 days of forecast would be 4.6 % of the width.
    run(std::string(390, '2') + "1111");
    const std::string svg = whole_plan();
    const std::vector<Row> days = rows();
    ASSERT_EQ(days.size(), 394u);
    const std::vector<svg_reading::Scale> scales = svg_reading::scales_of(svg);
    ASSERT_EQ(scales.size(), 2u);
    const std::vector<Line> lines = svg_reading::lines_of(svg);

    const std::vector<Point> plan = svg_reading::curve_days(lines, 0);  // every day at the plan's scale
    ASSERT_EQ(plan.size(), days.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_NEAR(plan[i].day, days[i].day, close_enough) << i;
        EXPECT_NEAR(plan[i].level, days[i].level, close_enough) << i;
    }
    const std::vector<Point> close = svg_reading::curve_days(lines, 1);  // twice the forecast's days
    ASSERT_EQ(close.size(), 38u);
    for (size_t i = 0; i < close.size(); ++i) {
        EXPECT_NEAR(close[i].day, days[356 + i].day, close_enough) << i;
        EXPECT_NEAR(close[i].level, days[356 + i].level, close_enough) << i;
    }
    const Line& forecast = lines.back();
    ASSERT_TRUE(forecast.dashed);
    EXPECT_EQ(forecast.scale, 1u);
    EXPECT_NEAR(forecast.points.front().day, 394, close_enough);
    EXPECT_NEAR(forecast.points.back().day, 413, close_enough);
    EXPECT_LT(forecast.points.back().level, 50);
    // At least a twentieth of the plot's 640 units: the forecast's own x, read raw.
    const size_t at = svg.rfind("<polyline ");
    const std::vector<double> xy = svg_reading::numbers_of(svg_reading::attribute(svg, at, "points"));
    EXPECT_GE(xy[xy.size() - 2] - xy[0], 32);
    EXPECT_NE(svg.find(">356</text>", scales[1].begin), std::string::npos);  // the close view's own ticks
    EXPECT_NE(svg.find(">413</text>", scales[1].begin), std::string::npos);
    EXPECT_NE(svg.find("After the break in the day axis, the last 38 days and the forecast are drawn at a larger "
                       "scale."),
              std::string::npos);
}

TEST_F(PlanSvg, IsDrawnForTheBoxItIsShownInWithTheSameDaysAtAnySize) {
    run("1x2221222");
    const std::string printed = whole_plan();
    const std::vector<Point> days = svg_reading::curve_days(svg_reading::lines_of(printed));
    ASSERT_EQ(days.size(), 9u);
    struct Case {
        app::PlanSize box;
        double width;        // the picture's
        double most_height;  // and at most this high
    };
    const Case cases[] = {
        {{800, 480}, 800, 480},  {{1280, 700}, 800, 480}, {{734, 441}, 800, 480},  // the printed picture
        {{733, 480}, 733, 480},  {{326, 650}, 326, 650},  {{796, 296}, 796, 296},  // drawn for the box
        {{360, 200}, 360, 1000},                                                   // too low: the plot's least
    };
    for (const Case& c : cases) {
        const std::string svg = app::plan_svg(plot.plot(), app::last_day_of_this_run(), c.box);
        const std::string at = std::to_string(c.box.width) + " x " + std::to_string(c.box.height);
        const std::vector<double> size =
            svg_reading::numbers_of(svg_reading::attribute(svg, svg.find("<svg "), "viewBox"));
        ASSERT_EQ(size.size(), 4u);
        EXPECT_EQ(size[2], c.width) << at;
        EXPECT_LE(size[3], c.most_height) << at;
        if (c.width == 800) {
            EXPECT_EQ(svg, printed) << at;
        }
        const std::vector<Point> read = svg_reading::curve_days(svg_reading::lines_of(svg));
        ASSERT_EQ(read.size(), days.size()) << at;
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_NEAR(read[i].day, days[i].day, 0.05) << at << " " << i;
            EXPECT_NEAR(read[i].level, days[i].level, 0.1) << at << " " << i;
        }
    }
}

}  // namespace

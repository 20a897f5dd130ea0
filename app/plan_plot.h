// Every day of every calculator run since the program started, kept for the picture of the
// whole plan (plan_svg) in memory that does not grow with the days: each day on its own while
// the days fit the picture's width, then columns of 2, 4, 8, ... days, each keeping its lowest
// and highest level and the colour most of its days had. Neighbouring columns are merged in
// pairs whenever the days double, so that a day costs the same at any length of plan.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace app {

// The picture's width in columns: one a pixel of its plot.
inline constexpr int plot_columns = 640;

// Days in a row of the plan, as one column shows them.
struct PlotColumn {
    double low = 0;  // the lowest and highest level of its days
    double high = 0;
    std::array<std::uint64_t, 16> colour_days{};  // how many of its days had each palette colour
    int runs_begun = 0;                           // calculator runs whose first day is in it
    int first_run_begun = 0;                      // the number of the first of them
    short colour() const;                         // the colour most of its days had (the lowest on a tie)
};

struct PlanPlot {
    std::vector<PlotColumn> columns;  // the oldest first; at most plot_columns
    std::uint64_t days_a_column = 1;  // 1 while every day has its own column, then 2, 4, ...
    std::uint64_t days = 0;           // every day recorded
};

// Whether the days recorded from the next program run on are kept here (watch_days); off until
// set.
void keep_plan_plot(bool keep);

// Forgets every day: a program run starts.
void start_plan_plot();

// Records the next day of the plan: its calculator run, its level and the colour its line is
// drawn in.
void plot_day(int run, double level, short colour);

// What has been recorded since the start.
const PlanPlot& plan_plot();

}  // namespace app

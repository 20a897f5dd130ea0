// Every day of every calculator run since the program started, kept for the picture of the
// whole plan (plan_svg) in memory that does not grow with the days: each day on its own while
// the days fit the picture's width, then columns of 2, 4, 8, ... days, each keeping its lowest
// and highest level and the colour most of its days had. Neighbouring columns are merged in
// pairs whenever the days double, so that a day costs the same at any length of plan.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/day_log.h"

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

// The whole plan heard from the log of days, for as long as it observes it (observe_days).
class PlanPlotKeeper : public DayObserver {
public:
    PlanPlotKeeper();

    // What has been heard since the program run started.
    const PlanPlot& plot() const { return plot_; }

    // Adds the next day of the plan: its calculator run, its level and the colour its line is
    // drawn in.
    void add_day(int run, double level, short colour);

    void program_started() override;  // forgets every day
    void day_logged(const LoggedDay& day) override { add_day(day.run, day.level, day.colour); }

private:
    void merge_pairs();

    PlanPlot plot_;
    int last_run_ = 0;  // the calculator run of the day added last
};

}  // namespace app

// Every day of every calculator run since the program started, kept for the picture of the
// whole plan (plan_svg) in memory that does not grow with the days: each day on its own while
// the days fit the picture's width, then columns of 2, 4, 8, ... days, each keeping its lowest
// and highest level, the colour most of its days had and how many were high. Neighbouring
// columns are merged in pairs whenever the days double, so that a day costs the same at any
// length of plan. Beside them, the last days of the calculator run now on, each on its own, and
// where that run stands to the red line.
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
    std::uint64_t high_days = 0;                  // how many of its days were high (a 1)
    int runs_begun = 0;                           // calculator runs whose first day is in it
    int first_run_begun = 0;                      // the number of the first of them
    short colour() const;                         // the colour most of its days had (the lowest on a tie)
};

// The days of the run now on kept each on its own: enough for twice the longest forecast.
inline constexpr size_t recent_days_kept = 64;

// A day of the calculator run now on, as its point of the curve.
struct RecentDay {
    double level = 0;
    short colour = 0;
};

struct PlanPlot {
    std::vector<PlotColumn> columns;  // the oldest first; at most plot_columns
    std::uint64_t days_a_column = 1;  // 1 while every day has its own column, then 2, 4, ...
    std::uint64_t days = 0;           // every day recorded
    int run_now = 0;                  // the calculator run now on (0 before the first)

    // The run whose day was recorded last (that of the run now on while it has a day): its last
    // days, the oldest first (at least the last recent_days_kept, or all it has), and how it
    // stood to the red line.
    std::vector<RecentDay> recent;
    std::uint64_t run_days = 0;    // its days
    bool over_the_line = false;    // a day of it was over the red line
    std::uint64_t went_under = 0;  // the day of the plan it last went under the line; 0 for none
    double went_under_in_run = 0;  // that day's number in its run
};

// The whole plan heard from the log of days, for as long as it observes it (observe_days).
class PlanPlotKeeper : public DayObserver {
public:
    PlanPlotKeeper();

    // What has been heard since the program run started.
    const PlanPlot& plot() const { return plot_; }

    // Adds the next day of the plan: its calculator run, its number in it, whether it was high,
    // its level and the colour its line is drawn in.
    void add_day(const LoggedDay& day);

    void program_started() override;  // forgets every day
    void run_begun(int run) override { plot_.run_now = run; }
    void day_logged(const LoggedDay& day) override { add_day(day); }

private:
    void merge_pairs();
    void keep_recent(const LoggedDay& day, bool run_begins);

    PlanPlot plot_;
    int last_run_ = 0;  // the calculator run of the day added last
};

}  // namespace app

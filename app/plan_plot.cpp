#include "app/plan_plot.h"

#include <algorithm>

#include "chart/grid.h"

namespace app {
namespace {

// `from` taken into `into`, the column of the days just before it.
void merge_into(PlotColumn& into, const PlotColumn& from) {
    into.low = std::min(into.low, from.low);
    into.high = std::max(into.high, from.high);
    for (size_t c = 0; c < into.colour_days.size(); ++c) into.colour_days[c] += from.colour_days[c];
    into.high_days += from.high_days;
    if (into.runs_begun == 0) into.first_run_begun = from.first_run_begun;
    into.runs_begun += from.runs_begun;
}

}  // namespace

short PlotColumn::colour() const {
    return static_cast<short>(std::max_element(colour_days.begin(), colour_days.end()) - colour_days.begin());
}

PlanPlotKeeper::PlanPlotKeeper() { program_started(); }

void PlanPlotKeeper::program_started() {
    plot_ = PlanPlot{};
    plot_.columns.reserve(plot_columns);
    last_run_ = 0;
}

// Every two neighbouring columns become one, holding twice the days.
void PlanPlotKeeper::merge_pairs() {
    std::vector<PlotColumn>& columns = plot_.columns;
    for (size_t i = 0; i < columns.size() / 2; ++i) {
        columns[i] = columns[2 * i];
        merge_into(columns[i], columns[2 * i + 1]);
    }
    columns.resize(columns.size() / 2);
    plot_.days_a_column *= 2;
}

// The run's days on their own, and where it stands to the red line. The kept days are dropped
// half at a time, so that each day costs the same.
void PlanPlotKeeper::keep_recent(const LoggedDay& day, bool run_begins) {
    if (run_begins) {
        plot_.recent.clear();
        plot_.run_days = 0;
        plot_.over_the_line = false;
        plot_.went_under = 0;
    }
    const double line = chart::red_line_level();
    const double before = plot_.recent.empty() ? 0 : plot_.recent.back().level;  // a run starts at 0
    if (day.level >= line) plot_.over_the_line = true;
    if (day.level < line && before >= line) plot_.went_under = plot_.days + 1, plot_.went_under_in_run = day.day;
    if (plot_.recent.size() == 2 * recent_days_kept) {
        plot_.recent.erase(plot_.recent.begin(), plot_.recent.begin() + recent_days_kept);
    }
    plot_.recent.push_back({day.level, day.colour});
    ++plot_.run_days;
}

void PlanPlotKeeper::add_day(const LoggedDay& day) {
    if (plot_.days == plot_.days_a_column * plot_columns) merge_pairs();
    const size_t index = plot_.days / plot_.days_a_column;
    if (index == plot_.columns.size()) plot_.columns.push_back(PlotColumn{day.level, day.level, {}, 0, 0, 0});
    PlotColumn& column = plot_.columns[index];
    column.low = std::min(column.low, day.level);
    column.high = std::max(column.high, day.level);
    ++column.colour_days[static_cast<size_t>(day.colour) & 15];
    if (day.high) ++column.high_days;
    const bool run_begins = day.run != last_run_;
    if (run_begins) {
        if (column.runs_begun == 0) column.first_run_begun = day.run;
        ++column.runs_begun;
        last_run_ = day.run;
    }
    keep_recent(day, run_begins);
    ++plot_.days;
}

}  // namespace app

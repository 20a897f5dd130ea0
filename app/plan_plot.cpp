#include "app/plan_plot.h"

#include <algorithm>

namespace app {
namespace {

// `from` taken into `into`, the column of the days just before it.
void merge_into(PlotColumn& into, const PlotColumn& from) {
    into.low = std::min(into.low, from.low);
    into.high = std::max(into.high, from.high);
    for (size_t c = 0; c < into.colour_days.size(); ++c) into.colour_days[c] += from.colour_days[c];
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

void PlanPlotKeeper::add_day(int run, double level, short colour) {
    if (plot_.days == plot_.days_a_column * plot_columns) merge_pairs();
    const size_t index = plot_.days / plot_.days_a_column;
    if (index == plot_.columns.size()) plot_.columns.push_back(PlotColumn{level, level, {}, 0, 0});
    PlotColumn& column = plot_.columns[index];
    column.low = std::min(column.low, level);
    column.high = std::max(column.high, level);
    ++column.colour_days[static_cast<size_t>(colour) & 15];
    if (run != last_run_) {
        if (column.runs_begun == 0) column.first_run_begun = run;
        ++column.runs_begun;
        last_run_ = run;
    }
    ++plot_.days;
}

}  // namespace app

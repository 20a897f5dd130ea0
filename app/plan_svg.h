// The whole plan as one picture, beside the screen and never on it: every day since the program
// started, one calculator run after another, never folded at the chart's 41 days; the red line;
// and the forecast after the last day, dashed. An SVG of 800 x 480 on white, readable at that
// width and printed, its <title> and <desc> saying the same in words.
#pragma once

#include <optional>
#include <string>

#include "app/day_log.h"
#include "app/plan_plot.h"

namespace app {

// The SVG of the days of `plot`, `last` the last day of the calculator run now on (none where
// that run has no day yet). The x axis counts them from 1 to the last
// across runs (plus the forecast's days); the y axis is the level in percent from 0 to a round
// height over the highest day, with the red line at chart::red_line_level(). Each day's segment has the
// colour its line has on the chart; a run begins again at 0, after a break labelled with its
// number. While the days fit the plot's width each day is a point of the curve at its exact
// level; beyond, each column is a bar from its lowest to its highest level, in its colour. The
// forecast (days_without_smoke_until_under) is drawn from `last`, dashed,
// to the day it is under the red line, labelled "under the red line on day N", N in that run's
// own day numbers. At most a few hundred kilobytes, whatever the number of days.
std::string plan_svg(const PlanPlot& plot, const std::optional<LoggedDay>& last);

}  // namespace app

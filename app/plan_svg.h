// The whole plan as one picture, beside the screen and never on it: every day since the program
// started, one calculator run after another, never folded at the chart's 41 days; the red line;
// and the forecast after the last day, dashed. An SVG on white, its <title> and <desc> saying the
// same in words: 800 x 480 where it is written or printed, or drawn for the box it is shown in,
// so that none of its words is ever under 11 CSS pixels.
#pragma once

#include <optional>
#include <string>

#include "app/day_log.h"
#include "app/plan_plot.h"

namespace app {

// A box to show the picture in, in CSS pixels.
struct PlanSize {
    int width = 800;
    int height = 480;
};

// The picture as --plot writes it and the page downloads it.
inline constexpr PlanSize printed_plan{800, 480};

// The narrowest the printed picture is shown: its smallest words (12 units) are 11 CSS pixels
// there. In a box narrower than this, or too low for the printed picture's shape at its width,
// the picture is drawn for the box instead, one unit a CSS pixel.
inline constexpr int printed_plan_narrowest = 734;

// The SVG of the days of `plot`, `last` the last day of the calculator run now on (none where
// that run has no day yet), drawn for `shown`: the printed picture where it fits, else one as wide
// as the box and, where it can be, no higher (at least its plot's own lowest height).
//
// The x axis counts the days from 1 to the last across runs, then the forecast's days; the y axis
// is the level in percent from 0 to a round height over the highest day, with the red line at
// chart::red_line_level(). Each day's segment has the colour its line has on the chart; a run
// begins again at 0, after a break labelled with its number. While the days fit the plot's width
// each day is a point of the curve at its exact level; beyond, each column is a bar from its
// lowest to its highest level, in the colour most of its days have. Under the plot, a strip marks
// each column's high days, as high as their share of its days and never less than 2 units.
//
// The forecast (days_without_smoke_until_under) is drawn from `last`, dashed, to the day it is
// under the red line; where it would take less than a twentieth of the plot's width, the axis
// breaks and the run's last days and the forecast are drawn after the break at a scale of their
// own. Beside where it meets the red line, clear of the curve: "under the red line on day N" (N
// in the axis's count, then the run's own day where there is more than one run); for a last day
// under the line "under the red line since day N" or "never over the red line"; for a run with
// no day yet, that it is a new plan. Each scale is a <g class="scale"> with its own day ticks.
// At most a few hundred kilobytes, whatever the number of days.
std::string plan_svg(const PlanPlot& plot, const std::optional<LoggedDay>& last, PlanSize shown = printed_plan);

}  // namespace app

// The calculator screen: the chart's geometry, grid and curve, its fixed texts and the log
// window. It draws only through the old verbs (dos/).
//
// The chart's grid and the pen that draws the curve, on the graphics screen.
#pragma once

#include "chart/geometry.h"

namespace chart {

// Draws, in this order: the green frame, the red 50 percent line one level step above the day
// axis, the 21 green level ticks left of the axis and the 43 green day ticks under it; then
// moves the pen to (left, bottom). The drawing colour is left green.
void draw_grid();

// y of the red line in `layout`: one level step above the day axis.
constexpr int red_line_y(const ChartLayout& layout) { return layout.bottom - level_step_of(layout); }

// The level, in percent, under which a urine test is passed: where draw_grid draws the red line,
// read back as a level (14 of 280 pixels: 50).
constexpr double red_line_level() {
    const ChartLayout& c = chart_layout_at_start;
    return (c.bottom - red_line_y(c)) * 1000.0 / (c.bottom - c.top);
}

// Moves the pen to the point of (`level`, `day`): with a line in the drawing colour when `draw`
// is non-zero, without one when it is 0.
void plot_point(double level, double day, int draw);

}  // namespace chart

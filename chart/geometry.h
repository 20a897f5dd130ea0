// Where the chart stands on the 640 x 350 screen, and how days and levels map to pixels.
#pragma once

namespace chart {

struct ChartLayout {
    int left;           // x of the level axis, the chart's left edge
    int right;          // x of the chart's right edge, the screen's last column
    int top;            // y of the 1000 percent line
    int bottom;         // y of the 0 percent line, which is also the day axis
    int days;           // day columns across the chart
    int divisions;      // divisor of the level step
    double day_step;    // pixels per day, derived
    double level_step;  // pixels per 50 percent, derived
};

// The chart's layout as the program starts: its steps are 0 until derive_steps has run.
inline constexpr ChartLayout chart_layout_at_start = {159, 639, 20, 300, 42, 19, 0.0, 0.0};

// The chart's layout, program-wide.
extern ChartLayout chart_layout;

// The level step in pixels that derive_steps gives `layout`: (bottom - top) / divisions, in
// integer division (280 / 19 = 14).
constexpr int level_step_of(const ChartLayout& layout) { return (layout.bottom - layout.top) / layout.divisions; }

// Derives day_step = (right - left) / days and level_step = (bottom - top) / divisions, both
// in integer division (480 / 42 = 11, 280 / 19 = 14). Run once at program start.
void derive_steps();

// x of day column `day`: left + day_step * day, truncated toward zero.
int x_of_day(double day);

// y of `level` percent: bottom - (level / 1000) * (bottom - top), in that order, truncated
// toward zero. Uses the full 280-pixel height, so 1000 maps to 20 and 0 to 300.
int y_of_level(double level);

}  // namespace chart

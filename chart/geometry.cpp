/*
 * Holds the program-wide chart layout and maps days and levels to pixels; derive_steps must run
 * before x_of_day can spread the days.
 */
#include "chart/geometry.h"

namespace chart {

ChartLayout chart_layout = chart_layout_at_start;

void derive_steps() {
    chart_layout.day_step = (chart_layout.right - chart_layout.left) / chart_layout.days;
    chart_layout.level_step = level_step_of(chart_layout);
}

// Day 2.5 gives 159 + 27.5, so 186.
int x_of_day(double day) { return static_cast<int>(chart_layout.left + chart_layout.day_step * day); }

int y_of_level(double level) {
    return static_cast<int>(chart_layout.bottom - (level / 1000) * (chart_layout.bottom - chart_layout.top));
}

}  // namespace chart

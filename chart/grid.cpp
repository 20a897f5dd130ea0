/*
 * Draws the chart's fixed grid and plots points with a pen whose position carries over from call
 * to call. Places come from chart_layout, so derive_steps must run first: with steps of 0 the
 * ticks would pile up on one spot per axis. draw_grid leaves the pen at the origin, where a
 * following line starts.
 */
#include "chart/grid.h"

#include "chart/colours.h"
#include "chart/geometry.h"
#include "dos/dos.h"

namespace chart {

using dos::_lineto;
using dos::_moveto;
using dos::_setcolor;

namespace {

constexpr int tick_length = 10;

short to_pixel(double coordinate) { return static_cast<short>(coordinate); }

void draw_frame() {
    const ChartLayout& c = chart_layout;
    _setcolor(green);
    _moveto(to_pixel(c.left), to_pixel(c.top));
    _lineto(to_pixel(c.left), to_pixel(c.bottom));
    _lineto(to_pixel(c.right), to_pixel(c.bottom));
    _lineto(to_pixel(c.right), to_pixel(c.top));
    _lineto(to_pixel(c.left), to_pixel(c.top));
}

void draw_threshold_line() {
    const ChartLayout& c = chart_layout;
    _setcolor(red);
    const short y = to_pixel(red_line_y(c));
    _moveto(to_pixel(c.left), y);
    _lineto(to_pixel(c.right), y);
}

void draw_ticks() {
    const ChartLayout& c = chart_layout;
    _setcolor(green);
    // Whole numbers are exact in a double, so != ends the loop. The last tick, i = 20, falls at 20
    // + 14 * 20 = 300, the bottom.
    for (double i = 0; i != c.divisions + 2; i += 1) {
        const short y = to_pixel(c.top + c.level_step * i);
        _moveto(to_pixel(c.left - tick_length), y);
        _lineto(to_pixel(c.left), y);
    }
    // Day 42 lands at 159 + 11 * 42 = 621, short of the right edge at 639.
    for (double i = 0; i != c.days + 1; i += 1) {
        const auto x = static_cast<short>(x_of_day(i));
        _moveto(x, to_pixel(c.bottom));
        _lineto(x, to_pixel(c.bottom + tick_length));
    }
}

}  // namespace

void draw_grid() {
    draw_frame();
    draw_threshold_line();
    draw_ticks();
    _moveto(to_pixel(chart_layout.left), to_pixel(chart_layout.bottom));
}

void plot_point(double level, double day, int draw) {
    const auto x = static_cast<short>(x_of_day(day));
    const auto y = static_cast<short>(y_of_level(level));
    if (draw) {
        _lineto(x, y);
    } else {
        _moveto(x, y);
    }
}

}  // namespace chart

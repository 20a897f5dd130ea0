/*
 * Draws the empty chart and then its curve through the display calls, with positions taken from
 * chart_layout. derive_steps must have run first: with steps of 0 the ticks of each axis fall on
 * one spot. The curve relies on the current drawing position, which carries over from call to
 * call.
 */
#include "chart/drawing.h"

#include "chart/colours.h"
#include "chart/geometry.h"
#include "dos/dos.h"

namespace chart {

using display::_lineto;
using display::_moveto;
using display::_setcolor;

namespace {

constexpr int tick_length = 10;

short px(double coordinate) { return static_cast<short>(coordinate); }

void draw_frame() {
    const ChartLayout& c = chart_layout;
    _setcolor(green);
    _moveto(px(c.left), px(c.top));
    _lineto(px(c.left), px(c.bottom));
    _lineto(px(c.right), px(c.bottom));
    _lineto(px(c.right), px(c.top));
    _lineto(px(c.left), px(c.top));
}

void draw_threshold_line() {
    const ChartLayout& c = chart_layout;
    _setcolor(red);
    // One level step above the day axis: 300 - 14 = 286.
    const short y = px(c.bottom - c.level_step);
    _moveto(px(c.left), y);
    _lineto(px(c.right), y);
}

void draw_ticks() {
    const ChartLayout& c = chart_layout;
    _setcolor(green);
    // Ticks 0 to 20, from y = 20 to 20 + 14 * 20 = 300. The counter holds whole numbers, which a
    // double stores exactly, so != does meet its end.
    for (double i = 0; i != c.divisions + 2; i += 1) {
        const short y = px(c.top + c.level_step * i);
        _moveto(px(c.left - tick_length), y);
        _lineto(px(c.left), y);
    }
    for (double i = 0; i != c.days + 1; i += 1) {
        const auto x = static_cast<short>(x_of_day(i));
        _moveto(x, px(c.bottom));
        _lineto(x, px(c.bottom + tick_length));
    }
}

}  // namespace

void draw_grid() {
    draw_frame();
    draw_threshold_line();
    draw_ticks();
    // Leaves the position at the origin, where a first drawn point would start its line.
    _moveto(px(chart_layout.left), px(chart_layout.bottom));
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

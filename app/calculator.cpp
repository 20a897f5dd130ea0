/*
 * Runs the chart screen as a loop of one key per day. Setup resets the level and starts a new run
 * in the day log before drawing; each entered day is then plotted, logged and passed to the day
 * log, and its level decays only afterwards. Escape and "3" both leave through the one path that
 * closes the log window and restores the display mode.
 */
#include "app/calculator.h"

#include <cstdio>
#include <cstdlib>

#include "app/day_log.h"
#include "app/saturation.h"
#include "chart/colours.h"
#include "chart/geometry.h"
#include "chart/grid.h"
#include "chart/log_window.h"
#include "chart/screen_texts.h"
#include "dos/dos.h"

namespace app {

using dos::_setcolor;
using dos::_setvideomode;
using dos::end_program;
using dos::getch;

namespace {

constexpr int high_key = '1';
constexpr int no_smoke_key = '2';
constexpr int regenerate_key = '3';

constexpr double sweep_end = 42;  // a sweep enters days 1 to 41

[[noreturn]] void end_without_log_window() { end_program(1, "cannot open the log window"); }

void set_up_screen() {
    reset_level();
    begin_calculator_run();
    _setvideomode(dos::graphics_mode);
    chart::write_heading_and_labels();
    chart::draw_grid();
    if (!chart::open_log_window()) end_without_log_window();
    chart::write_legend_and_note();
    chart::plot_point(0, 0, 0);
}

// Escape and "3": leave the screen, returning what the program (app/program) is to do.
int leave_screen(int result) {
    chart::close_log_window();
    _setvideomode(dos::start_up_mode);
    return result;
}

}  // namespace

int run_calculator() {
    double entry_count = 0;
    short curve_colour = chart::green;  // the grid leaves the pen green
    set_up_screen();
    for (;;) {
        // Counts the place within a sweep, while entry_count runs on: day 42 is plotted at index 1
        // of the second sweep.
        for (double day_index = 1; day_index != sweep_end; day_index += 1) {
            const int last_key = getch();
            if (last_key == dos::key::escape) return leave_screen(0);
            if (last_key == high_key) {
                _setcolor(curve_colour = chart::magenta);
                chart::recolour_log(chart::red);
                add_high_day();
            } else if (last_key == no_smoke_key) {
                _setcolor(curve_colour = chart::cyan);
                chart::recolour_log(chart::cyan);
            } else if (last_key == regenerate_key) {
                return leave_screen(1);
            }
            // Any other key gets here too, entered as not high and in the colour last chosen.
            chart::plot_point(thc_level, day_index, 1);
            entry_count += 1;
            chart::log_day(entry_count, thc_level);
            // Comes after the chart's own log line, which observers may take as already written.
            log_day(entry_count, last_key == high_key, thc_level, curve_colour);
            decay_one_day();
        }
        chart::plot_point(thc_level, 0, 0);
    }
}

}  // namespace app

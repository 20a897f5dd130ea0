#include "dos/line.h"

#include <cstdlib>

namespace dos {

// Bresenham's algorithm, stepping along the major axis; the error term decides each minor step.
void draw_line(pc::PixelScreen& screen, int x0, int y0, int x1, int y1, int colour) {
    // The chart's many level lines a cell at a time; not on the page, whose first visit pays for
    // every byte of code.
    if (!pc::small_build && y0 == y1) return set_row(screen, y0, x0, x1, colour);
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int step_x = x0 < x1 ? 1 : -1;
    const int step_y = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int x = x0, y = y0;;) {
        if (x >= 0 && x < pc::screen_width && y >= 0 && y < pc::screen_height) screen.set(x, y, colour);
        if (x == x1 && y == y1) return;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += step_x;
        }
        if (doubled <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

}  // namespace dos

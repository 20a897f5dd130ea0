// Straight lines on the pixel screen.
#pragma once

#include "pc/screen.h"

namespace dos {

// Draws the one-pixel-wide line from (x0, y0) to (x1, y1), both end points included, in `colour`.
// Pixels off the screen are skipped, so a clipped line sets exactly the on-screen pixels of the
// whole line. A line from a point to itself sets that one pixel.
void draw_line(pc::PixelScreen& screen, int x0, int y0, int x1, int y1, int colour);

}  // namespace dos

// The window kit draws its interiors' pixels only when they are needed: a line of the log
// scrolled or recoloured costs its cells, and the pixels follow when a frame is taken (see
// bring_screen_up_to_date) or before other drawing reaches them. The pixels are then exactly
// those that drawing at once would have made.
#pragma once

namespace dos {

// Whether the kit keeps its interiors' pixels pending (true), or draws them at once: the
// drawing that tests hold the pending one to.
extern bool defer_window_pixels;

// Draws every interior whose pixels are pending.
void finish_window_drawing();

// Draws the pending interiors that the pixel box x0..x1, y0..y1 (both ends included) meets:
// what other drawing there must draw over.
void finish_window_drawing_over(int x0, int y0, int x1, int y1);

// The screen was cleared: nothing pending is drawn any more.
void forget_window_drawing();

}  // namespace dos

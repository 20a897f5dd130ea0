// The terminal's size as it reports it, and what it leaves room for: the scale of a picture of
// the screen that shows it without scrolling.
#pragma once

namespace device::terminal {

// The terminal as TIOCGWINSZ gives it; pixel sizes are 0 where the terminal does not say.
struct TerminalGeometry {
    int columns = 80, rows = 25;
    int pixel_width = 0, pixel_height = 0;

    int cell_width() const { return pixel_width > 0 ? pixel_width / columns : 0; }
    int cell_height() const { return pixel_height > 0 ? pixel_height / rows : 0; }
};

// The geometry that a terminal reports (TIOCGWINSZ): its cells, and its text area in pixels. A
// report that no screen can show (a cell larger than 64 x 128 pixels, or a text area larger than
// 16384 pixels a side) is taken as no report of pixels at all, as when the terminal gives none,
// so that no reply can make a picture of gigabytes.
TerminalGeometry reported_geometry(int columns, int rows, int pixel_width, int pixel_height);

// The text area's pixel rows above its last row, where a picture may stand without scrolling
// the terminal: 0 where the terminal does not tell its pixels.
inline int room_above_last_row(const TerminalGeometry& terminal) {
    return (terminal.rows - 1) * terminal.cell_height();
}

// The largest whole factor, at most device::largest_scale, at which the screen's picture fits
// the terminal above its last row (so that showing it never scrolls); 1 when the terminal does
// not tell its size in pixels.
int image_scale(const TerminalGeometry& terminal);

}  // namespace device::terminal

// The graphics library's calls on the display state.
#include "dos/dos.h"
#include "dos/line.h"
#include "dos/text_output.h"
#include "pc/machine.h"
#include "pc/palette.h"

namespace dos {
namespace {

// Both screens cleared and every position and colour as a fresh mode has them.
void reset_screen(pc::Mode mode) {
    pc::Machine& v = pc::machine();
    clear(v.pixels);
    clear(v.text);
    v.mode = mode;
    static_cast<pc::Pens&>(v) = pc::Pens{};
}

}  // namespace

short _setvideomode(short mode) {
    pc::Machine& v = pc::machine();
    if (mode != graphics_mode && mode != start_up_mode) return 0;
    if (mode == graphics_mode && !v.device) return 0;  // no display, no graphics
    reset_screen(mode == graphics_mode ? pc::Mode::graphics : pc::Mode::text);
    if (v.device) v.device->mode_changed(v.mode);
    return pc::text_rows;
}

short _settextcolor(short colour) {
    pc::Machine& v = pc::machine();
    const int previous = v.text_colour;
    v.text_colour = pc::clamp_colour(colour);
    return static_cast<short>(previous);
}

void _outtext(const char* text) {
    pc::Machine& v = pc::machine();
    if (v.mode == pc::Mode::graphics) {
        write_text(v.text_position, text, v.text_colour);
        v.console_cursor = v.text_position;
    } else {
        write_text(v.console_cursor, text, v.text_colour);
    }
}

short _setcolor(short colour) {
    pc::Machine& v = pc::machine();
    if (v.mode != pc::Mode::graphics) return -1;
    const int previous = v.draw_colour;
    v.draw_colour = pc::clamp_colour(colour);
    return static_cast<short>(previous);
}

xycoord _moveto(short x, short y) {
    pc::Machine& v = pc::machine();
    const xycoord previous{static_cast<short>(v.pen_x), static_cast<short>(v.pen_y)};
    if (v.mode != pc::Mode::graphics) return previous;
    v.pen_x = x;
    v.pen_y = y;
    return previous;
}

short _lineto(short x, short y) {
    pc::Machine& v = pc::machine();
    if (v.mode != pc::Mode::graphics) return 0;
    draw_line(v.pixels, v.pen_x, v.pen_y, x, y, v.draw_colour);
    v.pen_x = x;
    v.pen_y = y;
    return 1;
}

}  // namespace dos

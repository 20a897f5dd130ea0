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
    pc::Machine& machine = pc::machine();
    clear(machine.pixels);
    clear(machine.text);
    machine.mode = mode;
    machine.pens = pc::Pens{};
}

}  // namespace

// Returns 0 and leaves the screen alone for an unknown mode, or for graphics without a device.
// Asking for the current mode again still clears both screens and resets the pens.
short _setvideomode(short mode) {
    pc::Machine& machine = pc::machine();
    if (mode != graphics_mode && mode != start_up_mode) return 0;
    if (mode == graphics_mode && !machine.device) return 0;  // no display, no graphics
    reset_screen(mode == graphics_mode ? pc::Mode::graphics : pc::Mode::text);
    // Told last, so the device finds the new mode set and its screen already blank.
    if (machine.device) machine.device->mode_changed(machine.mode);
    return pc::text_rows;
}

short _settextcolor(short colour) {
    pc::Machine& machine = pc::machine();
    const int previous = machine.pens.text_colour;
    machine.pens.text_colour = pc::clamp_colour(colour);
    return static_cast<short>(previous);
}

void _outtext(const char* text) {
    pc::Machine& machine = pc::machine();
    if (machine.mode == pc::Mode::graphics) {
        write_text(machine.pens.text_position, text, machine.pens.text_colour);
        // write_text has advanced text_position, so the console cursor follows it and later
        // console output continues after this text. In text mode text_position stays put.
        machine.pens.console_cursor = machine.pens.text_position;
    } else {
        write_text(machine.pens.console_cursor, text, machine.pens.text_colour);
    }
}

unsigned long palette_rgb(short colour) {
    const pc::Rgb rgb = pc::ega_palette[static_cast<size_t>(pc::clamp_colour(colour))];
    // Packs red highest and blue lowest: red 1, green 2, blue 3 gives 0x010203.
    return static_cast<unsigned long>(rgb.r) << 16 | static_cast<unsigned long>(rgb.g) << 8 | rgb.b;
}

short _setcolor(short colour) {
    pc::Machine& machine = pc::machine();
    // Outside graphics mode the draw colour is kept and -1 is returned.
    if (machine.mode != pc::Mode::graphics) return -1;
    const int previous = machine.pens.draw_colour;
    machine.pens.draw_colour = pc::clamp_colour(colour);
    return static_cast<short>(previous);
}

xycoord _moveto(short x, short y) {
    pc::Machine& machine = pc::machine();
    const xycoord previous{static_cast<short>(machine.pens.pen_x), static_cast<short>(machine.pens.pen_y)};
    // In text mode the pen stays where it is.
    if (machine.mode != pc::Mode::graphics) return previous;
    machine.pens.pen_x = x;
    machine.pens.pen_y = y;
    return previous;
}

short _lineto(short x, short y) {
    pc::Machine& machine = pc::machine();
    if (machine.mode != pc::Mode::graphics) return 0;
    draw_line(machine.pixels, machine.pens.pen_x, machine.pens.pen_y, x, y, machine.pens.draw_colour);
    // The pen ends at the target even when that is off the screen, so chained calls join: from (0,
    // 0), _lineto(10, 0) then _lineto(10, 5) share pixel (10, 0).
    machine.pens.pen_x = x;
    machine.pens.pen_y = y;
    return 1;
}

}  // namespace dos

/*
 * Both functions treat a pixel size of zero as unknown: one writes it in place of an implausible
 * report, the other answers it with scale 1.
 */
#include "device/terminal/terminal_geometry.h"

#include <algorithm>

#include "device/scale.h"
#include "pc/screen.h"

namespace device::terminal {

int image_scale(const TerminalGeometry& terminal) {
    if (terminal.cell_width() == 0 || terminal.cell_height() == 0) return 1;
    const int scale = std::min(
        {terminal.pixel_width / pc::screen_width, room_above_last_row(terminal) / pc::screen_height, largest_scale});
    // Integer division gives 0 when the picture is larger than the room, so 1 is the floor even
    // where it does not fit.
    return std::max(scale, 1);
}

TerminalGeometry reported_geometry(int columns, int rows, int pixel_width, int pixel_height) {
    constexpr int largest_cell_width = 64, largest_cell_height = 128, largest_side = 16384;
    TerminalGeometry geometry{columns, rows, pixel_width, pixel_height};
    // Cell sizes round down: with 80 columns, 5199 pixels give 64 and pass, while 5200 give 65 and
    // drop both dimensions.
    const bool believable = pixel_width <= largest_side && pixel_height <= largest_side &&
                            geometry.cell_width() <= largest_cell_width &&
                            geometry.cell_height() <= largest_cell_height;
    if (!believable) geometry.pixel_width = geometry.pixel_height = 0;
    return geometry;
}

}  // namespace device::terminal

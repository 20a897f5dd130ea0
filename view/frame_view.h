// What a frame shows, as pixels and as text: what a screenshot holds and a pixel device draws.
#pragma once

#include <string>

#include "pc/device_port.h"
#include "view/cell_view.h"

namespace view {

// The frame as 640 x 350 pixels into `pixels`, a screen as it starts (all black, no glyph
// drawn): the graphics screen as it is, a text screen drawn in the font. The screen is the
// caller's (on the heap: it is 230 KB).
void draw_frame_pixels(const pc::Frame& frame, pc::PixelScreen& pixels);

// The frame's cell view as 25 lines of 80 characters in UTF-8, each ending in "\n".
std::string frame_text(const pc::Frame& frame);

// `cells` as frame_text writes them.
std::string cells_text(const CellView& cells);

}  // namespace view

// A window of the text-window kit: where it stands, what its interior holds and what it covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/screen.h"

namespace dos {

struct TextWindow {
    int top = 0;   // frame's top row
    int left = 0;  // frame's left column
    int width = 0;
    int height = 0;
    int attribute = 0;
    int border_attribute = 0;
    int row = 0;  // output position inside the interior
    int column = 0;
    std::vector<pc::TextCell> interior;       // what the interior holds, row by row
    std::vector<std::uint8_t> saved_pixels;   // the pixels under the frame, cell row by cell row (pc::save_cell)
    std::vector<pc::TextCell> saved_cells;    // the text cells under the frame
    std::vector<pc::CellShape> saved_shapes;  // what the pixels under the frame were known to show

    int frame_rows() const { return height + 2; }
    int frame_columns() const { return width + 2; }
    pc::TextCell& cell(int r, int c) { return interior[static_cast<std::size_t>(r * width + c)]; }
};

// A window with an interior of `width` x `height` cells and room to save what its frame covers,
// or null when the memory cannot be had: the one failure the kit reports. In a file of its own
// (window_allocation.cpp), so that a build of the program can stand in one without memory and
// show that way out.
TextWindow* allocate_window(int width, int height);

// The window itself: where its memory cannot be had, it throws std::bad_alloc, or, built without
// exceptions, ends the program, as the runtime's allocator does.
TextWindow* build_window(int width, int height);

}  // namespace dos

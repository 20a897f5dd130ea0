/*
 * Builds a window's record with all its storage sized up front and hands it to the caller, who
 * must delete it.
 */
#include "dos/window_record.h"

#include <memory>

namespace dos {

TextWindow* build_window(int width, int height) {
    auto w = std::make_unique<TextWindow>();
    w->width = width;
    w->height = height;
    w->interior.resize(static_cast<size_t>(width * height));
    const auto frame_cells = static_cast<size_t>((width + 2) * (height + 2));
    // Reserved here so that save_under's appends need no further memory.
    w->saved_cells.reserve(frame_cells);
    w->saved_shapes.reserve(frame_cells);
    w->saved_pixels.reserve(frame_cells * pc::cell_width * pc::cell_height);
    return w.release();
}

}  // namespace dos

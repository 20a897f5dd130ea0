#include "dos/window_record.h"

#include <memory>
#include <new>

namespace display {

Window* allocate_window(int width, int height) {
    try {
        auto w = std::make_unique<Window>();
        w->width = width;
        w->height = height;
        w->interior.resize(static_cast<size_t>(width * height));
        const auto frame_cells = static_cast<size_t>((width + 2) * (height + 2));
        w->saved_cells.reserve(frame_cells);
        w->saved_shapes.reserve(frame_cells);
        w->saved_pixels.reserve(frame_cells * cell_width * cell_height);
        return w.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace display

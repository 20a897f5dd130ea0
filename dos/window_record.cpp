#include "dos/window_record.h"

#include <memory>
#include <new>

namespace dos {

// Builds the window; a failure to get its memory throws std::bad_alloc.
TextWindow* build_window(int width, int height) {
    auto w = std::make_unique<TextWindow>();
    w->width = width;
    w->height = height;
    w->interior.resize(static_cast<size_t>(width * height));
    const auto frame_cells = static_cast<size_t>((width + 2) * (height + 2));
    w->saved_cells.reserve(frame_cells);
    w->saved_shapes.reserve(frame_cells);
    w->saved_pixels.reserve(frame_cells * pc::cell_width * pc::cell_height);
    return w.release();
}

#if defined(__cpp_exceptions)
TextWindow* allocate_window(int width, int height) {
    try {
        return build_window(width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
#else
// Built without exceptions (the web page, where they would cost the page's weight): memory that
// cannot be had ends the program there, as the runtime's allocator does.
TextWindow* allocate_window(int width, int height) { return build_window(width, height); }
#endif

}  // namespace dos

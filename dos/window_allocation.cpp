// The one way the window kit gets a window's memory, in a file of its own, so that a build of the
// program can stand in another (tests/dos/without_window_memory.cpp) and show that way out.
#include <new>

#include "dos/window_record.h"

namespace dos {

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

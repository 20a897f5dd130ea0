// Linked into a build of the page whose memory cannot grow: the second log window a module opens
// (at the first "3") first takes memory without bound, so that the run aborts, out of memory: the
// one way to reach that end on purpose, now that a plan's memory no longer grows with its days.
#include <cstddef>

#include "dos/window_record.h"

namespace dos {
namespace {

char* volatile taken = nullptr;  // kept, so that no allocation can be left out
int windows_opened = 0;

}  // namespace

TextWindow* allocate_window(int width, int height) {
    if (++windows_opened == 2) {
        for (;;) taken = new char[std::size_t{1} << 20];  // ends the run when memory is gone
    }
    return build_window(width, height);
}

}  // namespace dos

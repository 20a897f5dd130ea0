// Linked into a build of the program that has no memory for windows, so that the log window
// cannot be opened: the one way to reach that way out on purpose.
#include "dos/window_record.h"

namespace dos {

TextWindow* allocate_window(int, int) { return nullptr; }

}  // namespace dos

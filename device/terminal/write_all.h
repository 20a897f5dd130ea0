// Writing to a file descriptor until all is written.
#pragma once

#include <cstddef>

namespace display {

// Writes all `length` bytes to `fd`, going on after a signal interrupts it; gives up silently
// on any other error, since there is nowhere left to report it. Async-signal-safe.
void write_all(int fd, const char* bytes, std::size_t length);

}  // namespace display

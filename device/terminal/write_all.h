// Writing to a file descriptor until all is written, or until a deadline.
#pragma once

#include <cstddef>

namespace device::terminal {

// Writes all `length` bytes to `fd`, going on after a signal interrupts it and waiting for room
// when the descriptor is non-blocking and full (a terminal that another program set so); gives
// up silently on any other error, since there is nowhere left to report it. Async-signal-safe.
void write_all(int fd, const char* bytes, std::size_t length);

// Writes what `fd` takes of the `length` bytes within `timeout_ms` milliseconds and returns
// whether all of it went. Never blocks longer, even when nobody reads the terminal: for the
// way out from a signal handler. Async-signal-safe.
bool write_within(int fd, const char* bytes, std::size_t length, int timeout_ms);

}  // namespace device::terminal

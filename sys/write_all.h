// Writing a whole buffer to a file descriptor: the one policy every writer of the program keeps.
// A signal that interrupts a write (EINTR) is no failure: the write goes on. A descriptor that
// is non-blocking and full (EAGAIN: a terminal that another program set so) is waited on until
// it takes more. Any other error, or a write of nothing, ends it and is reported.
#pragma once

#include <cstddef>
#include <string_view>

namespace sys {

// Writes all `length` bytes to `fd` (see above). Returns 0 once all went, else the errno of the
// write that failed (EIO for a write that took nothing); errno itself is left as it was.
// Async-signal-safe.
int write_all(int fd, const char* bytes, std::size_t length);
inline int write_all(int fd, std::string_view bytes) { return write_all(fd, bytes.data(), bytes.size()); }

// Writes what `fd` takes of the `length` bytes within `timeout_ms` milliseconds and returns
// whether all of it went. Never blocks longer, even when nobody reads the terminal: for the
// way out from a signal handler. Async-signal-safe.
bool write_within(int fd, const char* bytes, std::size_t length, int timeout_ms);

}  // namespace sys

/*
 * Repeats write from where the last call stopped, since one call may take only part of the bytes.
 */
#include "device/terminal/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace display {

void write_all(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        // Nothing was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

}  // namespace display

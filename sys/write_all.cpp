/*
 * Pushes a buffer out through raw write calls, moving past whatever each call took until nothing
 * is left or an error stops it. Both writers turn to the same poll wait when the descriptor is
 * full, one without a time limit, the other against a deadline. Each puts errno back before
 * returning, so code interrupted by a signal handler finds its own value.
 */
#include "sys/write_all.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace sys {
namespace {

long now_ms() {
    timespec now{};
    // Monotonic, so setting the wall clock cannot move a deadline.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// Waits until `fd` can take more bytes, for at most `timeout_ms` (-1: as long as it takes).
bool wait_for_room(int fd, int timeout_ms) {
    pollfd room{fd, POLLOUT, 0};
    for (;;) {
        const int ready = poll(&room, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        // poll also returns for an error or hang-up alone, which counts as no room.
        return ready > 0 && (room.revents & POLLOUT);
    }
}

}  // namespace

int write_all(int fd, const char* bytes, std::size_t length) {
    const int saved_errno = errno;
    int failure = 0;
    while (length > 0 && failure == 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            // A short write is normal: if 4 of 10 bytes went, the next call offers the other 6.
            length -= static_cast<std::size_t>(written);
        } else if (written == 0) {
            failure = EIO;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!wait_for_room(fd, -1)) failure = errno ? errno : EIO;
        } else if (errno != EINTR) {
            failure = errno;
        }
    }
    errno = saved_errno;
    return failure;
}

bool write_within(int fd, const char* bytes, std::size_t length, int timeout_ms) {
    const int saved_errno = errno;
    // Non-blocking for the while: a blocking write would wait for a reader that may never come.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Fixed once, so partial writes do not extend it.
    const long deadline = now_ms() + timeout_ms;
    while (length > 0) {
        const ssize_t written = write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        const long left = deadline - now_ms();
        if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || left <= 0) break;
        if (!wait_for_room(fd, static_cast<int>(left))) break;
    }
    // The flag belongs to the open file description, which other processes may share.
    if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
    errno = saved_errno;
    return length == 0;
}

}  // namespace sys

#include "device/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace device::terminal {

bool TerminalInput::waiting() const {
    pollfd fd{fd_, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

// How long to wait for the rest of a sequence begun, counted from its first byte; -1 (for
// ever) when none is begun.
int TerminalInput::sequence_wait_ms() {
    if (!decoder_.incomplete()) {
        sequence_due_.reset();
        return -1;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!sequence_due_) sequence_due_ = now + std::chrono::milliseconds(escape_wait_ms);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*sequence_due_ - now).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::optional<pc::Key> TerminalInput::next(KeyWaiter& waiter, int event_fd) {
    if (next_key_ < keys_.size()) {
        waiter.key_taken();
        const pc::Key key = keys_[next_key_++];
        if (next_key_ == keys_.size()) {
            keys_.clear();
            next_key_ = 0;
        }
        return key;
    }
    while (!ended_) {
        if (const auto key = decoder_.next()) {
            sequence_due_.reset();  // a sequence still begun came after this key
            waiter.key_taken();
            return key;
        }
        while (decoder_.next_report()) {
        }  // late replies to the probe, or reports nobody asked for
        const int wait_ms = sequence_wait_ms();
        if (wait_ms == 0) {
            sequence_due_.reset();
            if (const auto key = decoder_.settle()) return key;
            continue;
        }
        if (!waiting()) waiter.before_waiting();
        pollfd fds[2] = {{fd_, POLLIN, 0}, {event_fd, POLLIN, 0}};
        const int ready = poll(fds, event_fd >= 0 ? 2 : 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) waiter.cannot_wait(std::string("cannot wait for keys: ") + std::strerror(errno));
        if (ready == 0) continue;  // a sequence's time is up: settled above
        if (event_fd >= 0 && (fds[1].revents & POLLIN)) waiter.events_came();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char bytes[4096];
            const ssize_t got = read(fd_, bytes, sizeof bytes);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                ended_ = true;
                break;
            }
            decoder_.feed(std::string_view(bytes, static_cast<size_t>(got)));
            sequence_due_.reset();  // bytes came: a sequence begun goes on, and waits afresh
        }
    }
    waiter.input_ended();
    // Keys already read still count; after them, the end.
    if (const auto key = decoder_.next()) return key;
    if (decoder_.incomplete()) return decoder_.settle();
    return std::nullopt;
}

}  // namespace device::terminal

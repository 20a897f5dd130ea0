// The terminal's keys: its input descriptor, the decoder of its bytes, the wait that tells a lone
// Escape from the start of a key sequence, and the keys typed while the probe waited for the
// terminal's replies. It reads; what a device does around a read (drawing, its events) it asks
// of a KeyWaiter.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "device/terminal/key_decoder.h"
#include "pc/device_port.h"

namespace device::terminal {

// What a device does while its keys are read.
class KeyWaiter {
public:
    virtual ~KeyWaiter() = default;
    virtual void key_taken() {}       // a key is about to go to the program
    virtual void before_waiting() {}  // nothing is left to read: the program is about to wait
    virtual void events_came() {}     // the session's event descriptor is readable
    virtual void input_ended() {}     // the input has ended; the keys still read come next
    [[noreturn]] virtual void cannot_wait(const std::string& error) = 0;
};

class TerminalInput {
public:
    // How long the rest of an escape sequence may take to arrive before a lone Escape counts as
    // the Escape key: long enough for a sequence split across reads, too short to notice.
    static constexpr int escape_wait_ms = 50;

    explicit TerminalInput(int fd) : fd_(fd) {}

    int fd() const { return fd_; }
    // The decoder and the list the probe reads into: its keys come first.
    KeyDecoder& decoder() { return decoder_; }
    std::vector<pc::Key>& early_keys() { return keys_; }

    // The next key, waiting as long as it takes (and waking for the session's events on
    // `event_fd`, -1 for none); nothing once the input has ended and every key read is taken.
    std::optional<pc::Key> next(KeyWaiter& waiter, int event_fd);
    // Whether bytes are waiting to be read.
    bool waiting() const;

private:
    int sequence_wait_ms();

    int fd_;
    KeyDecoder decoder_;
    std::vector<pc::Key> keys_;  // keys read while probing; those from next_key_ on not yet taken
    size_t next_key_ = 0;
    // When a sequence begun (a lone Escape) is settled: a fixed time after its last byte came,
    // whatever else (a resize, a signal) wakes the program meanwhile.
    std::optional<std::chrono::steady_clock::time_point> sequence_due_;
    bool ended_ = false;
};

}  // namespace device::terminal

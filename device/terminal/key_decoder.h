// Turns the bytes a terminal sends for keys into the key codes of the PC console.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "pc/device_port.h"

namespace display {

// Bytes in, keys out. Printable characters are themselves, Enter 13, Backspace (DEL or BS) 8,
// Tab 9, a lone Escape 27, other control characters their code. Arrows, Home, End, Page Up,
// Page Down, Insert, Delete, F1 to F12, Shift+Tab and Alt+letter or Alt+digit are extended keys
// with their PC scan code, in every usual dialect (CSI and SS3 with or without modifiers, rxvt,
// the Linux console). A non-ASCII character is its code page 437 code, or nothing where code
// page 437 lacks it. An unknown escape sequence, and any report a terminal sends (device
// attributes, graphics replies), is dropped whole.
class KeyDecoder {
public:
    // Adds bytes as they were read.
    void feed(std::string_view bytes) { buffer_ += bytes; }

    // The next key that the bytes so far hold whole, if any.
    std::optional<Key> next();

    // Whether bytes are waiting that more bytes could still turn into another key: an Escape
    // that may start a sequence, or part of one. The caller waits a short while for more.
    bool incomplete() const { return !buffer_.empty(); }

    // No more bytes came in time: decide what the waiting bytes are (a lone Escape is the
    // Escape key, Escape and a letter is Alt+letter, a cut-off sequence is dropped).
    std::optional<Key> settle();

    // The next report the terminal sent (a private CSI such as device attributes, or an OSC or
    // APC string), whole, in the order they came; reports never become keys.
    std::optional<std::string> next_report();

private:
    std::optional<Key> take(bool settled);

    std::string buffer_;
    std::deque<std::string> reports_;
};

}  // namespace display

// How fast keys go through the program: headless, and through the terminal device in a
// pseudo-terminal as a pasted burst, from the first key to the final screen.
#pragma once

#include <string>
#include <vector>

#include "pc/device_port.h"

namespace bench {

// Keys per second of the program alone on `keys` (the explanation screen's key first).
double headless_keys_per_second(const std::vector<display::Key>& keys);

struct TerminalSpeed {
    double keys_per_second = 0;  // from writing the first key to the program's end after the last
    double first_frame_ms = 0;   // from the start to the explanation screen on the terminal
    size_t bytes = 0;            // what the program wrote for the whole burst
};

// Runs the program on the terminal device (braille, 16 colours) in a pseudo-terminal of
// `columns` x `rows` cells; once the explanation screen shows, writes Enter, `burst` and
// Escape at once, and reads the screen until the program has ended.
TerminalSpeed terminal_speed(const std::string& burst, int columns, int rows);

}  // namespace bench

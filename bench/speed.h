// How fast keys go through the program: headless, and through the terminal device in a
// pseudo-terminal as a pasted burst, from the first key to the final screen.
#pragma once

#include <string>
#include <vector>

#include "pc/device_port.h"
#include "pc/screen.h"

namespace bench {

// Keys per second of the program alone on `keys` (the explanation screen's key first).
double headless_keys_per_second(const std::vector<pc::Key>& keys);

// The realistic mix of `count` keys as a key script: Enter, then keys typed in runs of 1 to 7 of
// the same key, 45 % "1" and 55 % "2", and a "3" about every 800 keys, so that about one key in
// eight changes the log's colour. The same script for the same `count`.
std::string realistic_mix(size_t count);

// Keys per second of the program alone on the key script in file `path`, read as it plays;
// `keys` is how many it holds.
double headless_file_keys_per_second(const std::string& path, size_t keys);

// Milliseconds for the terminal's cell view of the whole `screen`, the median of many.
double cell_view_ms(const pc::PixelScreen& screen);

// What it costs to start `program` in a pseudo-terminal of 80 x 25 (TERM=xterm-256color, a
// UTF-8 locale, --graphics braille): the median time from the spawn to the explanation screen over `runs` starts,
// and, there, the shared libraries mapped and the peak resident size.
struct StartCost {
    double ms = 0;
    int libraries = 0;
    double peak_mib = 0;
};
StartCost start_cost(const std::string& program, int runs);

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

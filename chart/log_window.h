// The framed log at the left of the calculator screen: one line per day entered.
#pragma once

#include "dos/dos.h"

namespace chart {

// Opens the log over columns 0 to 11 of rows 0 to 22, green text in a red double frame.
// Returns false when the window cannot be had.
bool open_log_window();

// Turns the whole log, earlier lines included, and its later lines to `attribute`.
void recolour_log(int attribute);

// Writes the day's line: the count right-aligned in 2 columns, ") ", the level with no
// decimals in 3 columns, two spaces and a line feed (" 8)  48  ").
void log_day(double entry_count, double level);

// Closes the log, putting back the screen under it.
void close_log_window();

}  // namespace chart

// The framed log at the left of the calculator screen: one line per day entered.
#pragma once

#include "dos/dos.h"

namespace chart {

// The log's interior, inside its frame: 10 columns by 21 rows.
inline constexpr int log_columns = 10;
inline constexpr int log_rows = 21;

// The days the log shows at once: one a row, but for the last row, which the line feed after
// each day leaves blank.
inline constexpr int logged_days_shown = log_rows - 1;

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

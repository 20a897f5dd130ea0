// The fixed texts of the calculator screen.
#pragma once

namespace chart {

// Right after the switch to the graphics screen: the heading on row 0 (green "THC %", cyan
// title), then through the console the 21 level labels on rows 1 to 21 and the day labels on
// row 22. Leaves the text colour cyan.
void write_heading_and_labels();

// After the grid and the log window: the key legend on row 23 and the note on the red line on
// row 24, in cyan with "RED" in red. Leaves the text colour cyan.
void write_legend_and_note();

}  // namespace chart

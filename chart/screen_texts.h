// The fixed texts of the calculator screen.
#pragma once

namespace chart {

// The texts as the screen shows them: the chart's title in the heading, the key legend on row
// 23, and the note on row 24, whose middle word stands in red.
inline constexpr const char* title = "Vardolune";
inline constexpr const char* legend = " <1> = GOT HIGH TODAY <2> = NO SMOKE TODAY  <3> = REGEN SCREEN <ESC> = QUIT";
inline constexpr const char* note_before_red = "        Your THC % must fall below ";
inline constexpr const char* note_red = "RED";
inline constexpr const char* note_after_red = " line to pass standard drug test!";

// Right after the switch to the graphics screen: the heading on row 0 (green "THC %", cyan
// title), then through the console the 21 level labels on rows 1 to 21 and the day labels on
// row 22. Leaves the text colour cyan.
void write_heading_and_labels();

// After the grid and the log window: the key legend on row 23 and the note on the red line on
// row 24, in cyan with "RED" in red. Leaves the text colour cyan.
void write_legend_and_note();

}  // namespace chart

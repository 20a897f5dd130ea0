// The plan in words, for the web page: its status line, and what a screen reader reads of the
// chart in place of its picture.
#pragma once

#include <string>

#include "app/red_line_crossings.h"

namespace app {

// What the status line says of the plan now, each change once: on the chart before its first
// day, which keys it takes ("The chart. 1 got high today, ..."); the last day as its log line
// gives it ("Day 3: 81 %."), with "Under the red line." on the day its level goes under the
// red line and "Over the red line again." on the day it comes back over, and on every day over
// the line the forecast ("13 days without smoke to the red line."); that a new plan has
// started ("A new plan: no day entered yet."); nothing on the explanation screen. `crossing`
// is the last day's, as RedLineCrossings heard it.
std::string plan_status(RedLineCrossing crossing);

// The plan now, to be read at any time: the last day entered in this plan as its log line
// gives it, "under the red line" where it is ("Day 8: 48 %, under the red line."), or "No day
// entered yet.".
std::string plan_now();

// The chart as words: its title, the log's days and levels as the log shows them (oldest
// first), what the curve does on the last day ("Day 21: 107 %, falling."), and the legend and
// the note under the chart.
std::string chart_words();

}  // namespace app

// The program: its entry, the saturation rule and the calculator run. It draws through the old
// verbs (dos/) and the chart (chart/); only the entry picks a device (device/) to run on.
//
// The program itself: the explanation screen, then calculator runs until the user quits.
#pragma once

namespace app {

// Runs the program on the attached display: starts every program-wide state afresh (no days
// entered, the level at 0), derives the chart's steps, writes the explanation screen at the
// console cursor, waits for any key, then runs the calculator for as long as it asks to be
// regenerated. Returns the exit status, 0. An entry registers only what it chooses (the observers of the days)
// and may run it again.
int run_program();

}  // namespace app

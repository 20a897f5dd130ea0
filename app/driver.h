// The program itself: the explanation screen, then calculator runs until the user quits.
#pragma once

namespace app {

// Runs the program on the attached display: derives the chart's steps, writes the explanation
// screen at the console cursor, waits for any key, then runs the calculator for as long as it
// asks to be regenerated. Returns the exit status, 0.
int run_program();

}  // namespace app

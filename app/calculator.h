// One run of the calculator screen, from the switch to the graphics screen until leaving it.
#pragma once

namespace app {

// Sets up a fresh screen and enters one day per key until Escape (returns 0, quit) or "3"
// (returns 1, regenerate). Both close the log window and restore the start-up display mode.
// If the log window cannot be opened the program ends at once with status 1.
int run_calculator();

}  // namespace app

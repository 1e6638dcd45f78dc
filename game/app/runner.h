// runner.h: runs the game as the command line asks, in a window or headless.
// Around the application shell it adds what scenario runs need: a timed
// input script, an event log, screenshots at given simulated times and a
// world dump at the end. Headless runs step the world at the fixed 60 Hz as
// fast as they can for the given simulated time.
// Depends on the application shell, the input dispatcher and the fight.
#pragma once

#include <string>

#include "game/app/run_options.h"

namespace zorvane {

// Applies the seed, the asset folder, the writable folder and the quiet
// flag. A writable folder that cannot be made is a warning, not an error.
void applyRunSettings(const RunOptions& options);

// Runs the game and returns the exit status.
int runGame(const RunOptions& options);

// Ends the run after the current step with `status` (the main menu's quit).
// The runner still writes its dump and closes its log.
void requestExit(int status);

}  // namespace zorvane

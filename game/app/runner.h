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

// Shoots the screen gallery into options.galleryDir (gallery.h), quietly and
// without the player's data folder; returns the exit status.
int runGallery(const RunOptions& options);

}  // namespace zorvane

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

// Simulated seconds a headless run lasts without --seconds (also a windowed
// run that finds no display).
inline constexpr double kDefaultHeadlessSeconds = 10;

// Applies the seed, the asset folder, the writable folder and the quiet
// flag. False with a message when a setting cannot be applied.
bool applyRunSettings(const RunOptions& options, std::string& error);

// Runs the game and returns the exit status.
int runGame(const RunOptions& options);

// Ends the run after the current step with `status` (the main menu's quit).
// The runner still writes its dump and closes its log.
void requestExit(int status);

}  // namespace zorvane

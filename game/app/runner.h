// runner.h: runs the game as the command line asks. The headless scenario
// runner steps the world at the fixed 60 Hz as fast as it can for a given
// simulated time, feeds it a timed input script, keeps an event log, saves
// screenshots at given times and writes a world dump at the end. The same
// start-up (seed, asset folder, first scene) serves the windowed game.
// Depends on the engine core and media, the input dispatcher and the fight.
#pragma once

#include <string>

#include "game/app/run_options.h"

namespace zorvane {

// Size of the headless window, in window units (a 16:9 desktop window).
inline constexpr float kHeadlessWidth = 1280;
inline constexpr float kHeadlessHeight = 720;

// Applies the seed, the asset folder and the quiet flag. False with a
// message when a setting cannot be applied.
bool applyRunSettings(const RunOptions& options, std::string& error);

// Starts the first scene: the fight when --fight is given, otherwise the
// launch scene chain.
void startFirstScene(const RunOptions& options);

// Runs headless to the end of --seconds (or until the game ends itself) and
// returns the exit status.
int runHeadless(const RunOptions& options);

// Ends the run after the current step with `status` (the main menu's quit).
// The runner still writes its dump and closes its log.
void requestExit(int status);

}  // namespace zorvane

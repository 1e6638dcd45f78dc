// scene_chain.h: where each screen hands over to the next. Every way out of
// a screen goes through these functions, so the screens that are still to be
// written have one place to arrive: until the main menu and the versus screen
// exist, both lead straight into a fight.
#pragma once

#include "game/app/game_state.h"

namespace zorvane {

// Seconds of the fade every screen change uses.
inline constexpr float kSceneFadeSeconds = 0.5f;

// The title screen. Until it exists: a fresh one-player fight of player 1's
// last fighter on stage 1 at the last difficulty.
void openMainMenu();

// The versus screen before a fight with these hand-off values. Until it
// exists: the fight it would lead to.
void openVersusScreen(const SceneArgs& args);

}  // namespace zorvane

// scene_chain.h: where each screen hands over to the next. Every way out of
// a screen goes through these functions, so the screens that are still to be
// written have one place to arrive: until the fighter selection and the
// versus screen exist, both lead straight into a fight.
#pragma once

#include "game/app/game_state.h"

namespace zorvane {

// Seconds of the fade every screen change uses.
inline constexpr float kSceneFadeSeconds = 0.5f;

// Seconds of the fade from the main menu into the fighter selection.
inline constexpr float kFighterSelectionFadeSeconds = 0.3f;

// The title screen (MenuScene).
void openMainMenu();

// The fighter and difficulty selection for game `mode` (2 one player, 3 two
// players), faded in over kFighterSelectionFadeSeconds; the main menu's start
// buttons and keys come here. Until that screen exists this opens a stage-1
// fight in that mode; the selection's own factory replaces that body.
void openFighterSelection(int mode);

// The versus screen before a fight with these hand-off values. Until it
// exists: the fight it would lead to.
void openVersusScreen(const SceneArgs& args);

}  // namespace zorvane

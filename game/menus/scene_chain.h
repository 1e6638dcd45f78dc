// scene_chain.h: where each screen hands over to the next. The fight's
// panels and the main menu leave through these functions, so they need not
// know the screens they lead to.
#pragma once

#include "game/state/game_state.h"

namespace zorvane {

// Seconds of the fade every screen change uses.
inline constexpr float kSceneFadeSeconds = 0.5f;

// Seconds of the fade from the main menu into the fighter selection.
inline constexpr float kFighterSelectionFadeSeconds = 0.3f;

// The title screen (MenuScene).
void openMainMenu();

// The fighter and difficulty selection for game `mode` (2 one player, 3 two
// players), ChooseFighter, faded in over kFighterSelectionFadeSeconds; the
// main menu's start buttons and keys come here.
void openFighterSelection(int mode);

// The versus screen (FightAgainst) before a fight with these hand-off values.
void openVersusScreen(const SceneArgs& args);

}  // namespace zorvane

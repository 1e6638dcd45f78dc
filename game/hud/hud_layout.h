// hud_layout.h: what the display layer's builders share: the visible screen
// measures every size and position is a fraction of, a node's on-screen box,
// the face picture of a fighter and the bars under it.
#pragma once

#include <string_view>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "game/hud/endless_game_hud.h"
#include "game/state/screen.h"

namespace zorvane::hud {

using zorvane::boxOf;
using zorvane::Screen;
using zorvane::screen;

// The face picture of a fighter, mirrored where its picture looks the other
// way; an identifier off the roster gets the first fighter's face and a warning.
eng::Ref<eng::Sprite> makeFace(std::string_view fighterId);

// A bar-type progress display over `picture`, sized width x height, that
// shrinks toward its right end and shows `percent`.
eng::Ref<eng::ProgressBar> makeBar(const char* picture, eng::Size size, float percent);

// The stage-cleared panel's rows: player 1's at 0.75 H, partner `slot`
// pitches below it, each a 0.08 W face on a 0.8 W x 0.1 W band, 1.2 face
// heights (0.096 W) apart. On screens wider than about 1.7:1 that pitch puts
// the fourth partner's row past the bottom edge, so there the rows, faces
// and bands shrink together (`clearedRowScale` below 1) just enough for that
// row's band to end on the edge; the bands stay 0.8 W long.
float clearedRowScale();
float clearedRowY(float slot);

// Keeps the speech pictures over player 1's head whole on screen and clear of
// the faces and bars along the top; run after every step.
void keepBubblesInView();

// A touch button of the panels, scaled, whose every event goes to `handler`.
using ReleaseHandler = void (EndlessGameHud::*)(eng::Node*, eng::TouchEventType);
eng::Ref<eng::TouchButton> makePanelButton(EndlessGameHud& owner, const char* normal,
                                           const char* pressed, ReleaseHandler handler,
                                           float scale);

}  // namespace zorvane::hud

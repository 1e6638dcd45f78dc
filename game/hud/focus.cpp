// focus.cpp: the keyboard and pad focus over the panels that stop a fight:
// the save-me offer, the stage-cleared and game-over panels and the pause
// menu, the one on top first. While none is open the ring is idle and the
// pads play the fight.
// Depends on the display layer's panels and the engine's focus ring.
#include "engine/ui/focus_ring.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

// The menu items and touch buttons under `node`, in child order.
void collectButtons(eng::Node& node, std::vector<eng::Node*>& out) {
  for (const auto& child : node.getChildren()) {
    if (dynamic_cast<eng::MenuItem*>(child.get()) || dynamic_cast<eng::TouchButton*>(child.get()))
      out.push_back(child.get());
    else
      collectButtons(*child, out);
  }
}

bool isOpen(const eng::Ref<eng::Layer>& panel) {
  return panel && panel->isVisible();
}

}  // namespace

void EndlessGameHud::buildFocusRing() {
  auto ring = eng::FocusRing::create([this](std::vector<eng::Node*>& out) { focusButtons(out); });
  ring->setBackHandler([this] { focusBack(); });
  addChild(ring.get(), hud::kFocusRingZ);
}

void EndlessGameHud::focusButtons(std::vector<eng::Node*>& out) {
  if (saveLayer) {
    if (!saveUnderWay_) collectButtons(*saveLayer, out);
  } else if (isOpen(stageClearLayer)) {
    collectButtons(*stageClearLayer, out);
  } else if (isOpen(gameOverLayer)) {
    collectButtons(*gameOverLayer, out);
  } else if (gamePauseEndless) {
    for (int tag : {hud::kPauseButton, hud::kBackButton, hud::kPlayAgainButton})
      if (eng::Node* item = menuItem(tag)) out.push_back(item);
  }
}

// B leaves the panel as its own way back does: the pause resumes, the
// stage-cleared panel goes back to the menu, the game-over panel gives up.
// The save-me offer has no way back; it is answered by its buttons.
void EndlessGameHud::focusBack() {
  if (saveLayer) return;
  if (isOpen(stageClearLayer))
    backCall(nullptr);
  else if (isOpen(gameOverLayer))
    onButtonGiveUpReleased(nullptr, TouchType::Ended);
  else if (gamePauseEndless)
    pauseCall(nullptr);
}

}  // namespace zorvane

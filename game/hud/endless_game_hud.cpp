#include "game/hud/endless_game_hud.h"

#include "engine/media/progress_bar.h"
#include "game/app/game_state.h"

namespace zorvane {

EndlessGameHud::EndlessGameHud() = default;

EndlessGameHud::~EndlessGameHud() {
  if (_hudEndless == this) _hudEndless = nullptr;
}

eng::Ref<EndlessGameHud> EndlessGameHud::create() {
  auto hud = eng::makeRef<EndlessGameHud>();
  if (!hud->init()) return nullptr;
  return hud;
}

// The panels the fight shows later start hidden; the controls and player 1's
// bars are built with the display layer's own controls.
bool EndlessGameHud::init() {
  gameOverLayer = eng::Layer::create();
  gameOverLayer->setVisible(false);
  addChild(gameOverLayer.get(), 100);
  stageClearLayer = eng::Layer::create();
  stageClearLayer->setVisible(false);
  addChild(stageClearLayer.get(), 100);
  return true;
}

}  // namespace zorvane

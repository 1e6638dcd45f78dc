// endless_game_hud.h: the display layer above the fight: player 1's bars, the
// controls and the panels of the fight. It is built once per fight by the
// fight scene's factory and reached through `_hudEndless`.
#pragma once

#include "engine/core/node.h"

namespace eng {
class ProgressBar;
}

namespace zorvane {

class EndlessGameHud : public eng::Layer {
 public:
  EndlessGameHud();
  ~EndlessGameHud() override;
  static eng::Ref<EndlessGameHud> create();
  bool init();

  eng::Ref<eng::ProgressBar> fighterHealthBar;  // percentage = fighterHealth
  float fighterHealth = 100;                    // player 1's health, 0..100
  eng::Ref<eng::ProgressBar> fighterPowerBar;   // percentage = fighterPower
  float fighterPower = 25;                      // player 1's power meter, 0..100
  eng::Ref<eng::Layer> gameOverLayer;           // hidden until the fight is lost
  eng::Ref<eng::Layer> stageClearLayer;         // hidden until the stage is cleared
  eng::Ref<eng::Layer> saveLayer;               // null until the save-me offer is built
};

}  // namespace zorvane

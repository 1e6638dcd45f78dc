// cannons.cpp: cannons and their balls (being written; each member does nothing yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::dropCannon() {}
void EndlessFightScene::throwCannon(eng::Node*) {}

}  // namespace zorvane

// levels.cpp: level progression and the stage end (being written; the timer does nothing yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::checkLevelCrossed(float) {}

}  // namespace zorvane

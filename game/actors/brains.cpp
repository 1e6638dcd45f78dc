// brains.cpp: the opponent's and the partners' brains (being written; each member does nothing
// yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::updateBots(float) {}
void EndlessFightScene::UpdateComputerOpponent(float) {}
void EndlessFightScene::playersBrain(eng::Node*) {}
void EndlessFightScene::computerVillainBrain(eng::Node*) {}

}  // namespace zorvane

// powers.cpp: the fighters' powers (being written; each member does nothing yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::makeFighterPower(eng::Node*, float) {}
void EndlessFightScene::makePlayerPower(eng::Node*, DataSet*) {}
void EndlessFightScene::makeFighterPowerStart(eng::Node*, float, float) {}
void EndlessFightScene::makeFighterPowerThrow(eng::Node*) {}
void EndlessFightScene::makePlayerPowerThrow(eng::Node*, DataSet*) {}

}  // namespace zorvane

// runners.cpp: bandits and cops (being written; each member does nothing yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::createCop(float) {}
void EndlessFightScene::flipCop(eng::Node*) {}
void EndlessFightScene::flipBandit(eng::Node*) {}
void EndlessFightScene::makeCopRun(eng::Node*, eng::Node*, float, float) {}
void EndlessFightScene::makeBanditRun(eng::Node*, eng::Node*, float, float) {}
void EndlessFightScene::makeBanditPowerThrow(eng::Node*) {}

}  // namespace zorvane

// reactions.cpp: hit reactions and defeat (being written; each member does nothing yet).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::makeFighterGotHit(eng::Node*) {}
void EndlessFightScene::makePlayerGotHit(eng::Node*, DataSet*) {}
void EndlessFightScene::makeFighterPowerHit(eng::Node*) {}
void EndlessFightScene::makePlayerPowerHit(eng::Node*, DataSet*) {}
void EndlessFightScene::makeFighterLost(eng::Node*) {}
void EndlessFightScene::makeFighterAlive(eng::Node*) {}
void EndlessFightScene::makeBanditHit(eng::Node*) {}
void EndlessFightScene::makeCopHit(eng::Node*) {}
void EndlessFightScene::hitByCop(eng::Node*) {}
void EndlessFightScene::stopHitByCop(eng::Node*) {}
void EndlessFightScene::makeBanditPower(eng::Node*) {}
void EndlessFightScene::makeBanditIdle(eng::Node*) {}
void EndlessFightScene::makeCopIdle(eng::Node*) {}
void EndlessFightScene::deductCop(eng::Node*) {}

}  // namespace zorvane

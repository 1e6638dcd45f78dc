// pending_members.cpp: fight-layer members whose behaviour arrives with later
// work. Each is called at the right time already (timers, creation, input),
// so the fight runs end to end while they do nothing yet.
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::createCop(float) {}                       // enemy spawner
void EndlessFightScene::updateBots(float) {}                      // partner pairing with records
void EndlessFightScene::checkLevelCrossed(float) {}               // level machine and stage end
void EndlessFightScene::popMessage(float) {}                      // partner-command expiry
void EndlessFightScene::UpdateComputerOpponent(float) {}          // opponent targeting
void EndlessFightScene::playersBrain(eng::Node*) {}               // partner brain
void EndlessFightScene::computerVillainBrain(eng::Node*) {}       // opponent brain
void EndlessFightScene::dropCannon() {}                           // cannons
void EndlessFightScene::makeFighterPower(eng::Node*, float) {}    // player 1's power
void EndlessFightScene::makePlayerPower(eng::Node*, DataSet*) {}  // a record fighter's power

// Contact resolution; every contact is accepted so pushes still happen.
bool EndlessFightScene::onContactBegin(eng::PhysicsContact&) {
  return true;
}

}  // namespace zorvane

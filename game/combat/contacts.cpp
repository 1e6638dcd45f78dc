// contacts.cpp: contact resolution (being written; every contact is accepted
// so pushes still happen).
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

bool EndlessFightScene::onContactBegin(eng::PhysicsContact&) {
  return true;
}

}  // namespace zorvane

// pending_members.cpp: fight-layer members whose behaviour arrives with later
// work. Each is called at the right time already (timers, creation, input),
// so the fight runs end to end while they do nothing yet.
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

void EndlessFightScene::popMessage(float) {}  // partner-command expiry

}  // namespace zorvane

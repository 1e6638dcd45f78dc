// fight_start.h: the fight factory's report of each fight it builds, for
// whoever listens (the replay recorder stores the state a fight starts from).
#pragma once

#include <functional>

#include "game/state/game_state.h"

namespace zorvane {

// The fight factory calls this before it stores its arguments.
using FightStartHook = std::function<void(const SceneArgs&)>;
void setFightStartHook(FightStartHook hook);
void notifyFightStart(const SceneArgs& args);

}  // namespace zorvane

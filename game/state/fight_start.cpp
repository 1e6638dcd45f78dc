// fight_start.cpp: the one listener to the fight factory.
#include "game/state/fight_start.h"

#include <utility>

namespace zorvane {
namespace {

FightStartHook& fightStartHook() {
  static FightStartHook hook;
  return hook;
}

}  // namespace

void setFightStartHook(FightStartHook hook) {
  fightStartHook() = std::move(hook);
}

void notifyFightStart(const SceneArgs& args) {
  if (fightStartHook()) fightStartHook()(args);
}

}  // namespace zorvane

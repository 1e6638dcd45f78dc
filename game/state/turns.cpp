// turns.cpp: the device marks of online input and whose turn it is.
#include "game/state/turns.h"

#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace zorvane {

int64_t markSource(int64_t source, Device device) {
  // Bits a peer set itself are dropped, so no source can pass for the other device's.
  const int64_t own = source & (kGuestSource - 1);
  switch (device) {
    case Device::Host:
      return own | kHostSource;
    case Device::Guest:
      return own | kGuestSource;
    default:
      return source;
  }
}

Device deviceOf(int64_t source) {
  if (source < 0) return Device::ThisOne;  // the mouse of a game on one device
  if (source & kHostSource) return Device::Host;
  if (source & kGuestSource) return Device::Guest;
  return Device::ThisOne;
}

bool padTakes(int player, int64_t source) {
  switch (deviceOf(source)) {
    case Device::Host:
      return player == 1;
    case Device::Guest:
      return player == 2;
    default:
      return true;
  }
}

Turn whoseTurn() {
  const eng::Scene* scene = eng::Director::get().getRunningScene();
  if (scene)
    for (const auto& child : scene->getChildren())
      if (const auto* screen = dynamic_cast<const TakesTurns*>(child.get())) return screen->turn();
  return Turn::Player1;
}

bool mayAct(const eng::DeliveredInput& input) {
  const Device device = deviceOf(input.source);
  if (device == Device::ThisOne) return true;
  const Turn turn = whoseTurn();
  return turn == Turn::Both || (turn == Turn::Player1) == (device == Device::Host);
}

}  // namespace zorvane

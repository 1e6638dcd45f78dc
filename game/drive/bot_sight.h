// bot_sight.h: what the bot counts as an enemy to fight, and what it can see.
#pragma once

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/physics/physics_body.h"
#include "game/combat/tags.h"
#include "game/state/game_state.h"

namespace zorvane {

// A bandit or cop still on its feet: it has its health bar and its body is on.
inline bool isStandingRunner(const eng::Node& n) {
  if (n.getTag() != node::kRunner || !n.getChildByTag(node::kRunnerHealthBar)) return false;
  const auto* body = dynamic_cast<const eng::PhysicsBody*>(n.getPhysicsBody());
  return body && body->isEnabled();
}

inline bool opponentStanding(const eng::Node& n) {
  return n.getTag() == node::kVillain && dataSet[kOpponentSlot] &&
         dataSet[kOpponentSlot]->health > 0;
}

// True when any part of a child of the fight layer shows on the visible
// screen (the camera moves the layer): its box, about its position, meets it.
inline bool onScreen(const eng::Node& layer, const eng::Node& child) {
  const auto& d = eng::Director::get();
  const eng::Vec2 at = layer.convertToWorldSpace(child.getPosition());
  const eng::Size box = child.getBoundingBox().size;
  const eng::Vec2 o = d.getVisibleOrigin();
  const eng::Size s = d.getVisibleSize();
  return at.x + box.width / 2 >= o.x && at.x - box.width / 2 <= o.x + s.width &&
         at.y + box.height / 2 >= o.y && at.y - box.height / 2 <= o.y + s.height;
}

}  // namespace zorvane

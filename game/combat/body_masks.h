// body_masks.h: gives a physics body the category, collision and
// contact-test masks and the group that its kind has in the body table, so
// every creator makes bodies the contact rules expect.
#pragma once

#include "engine/physics/physics_body.h"
#include "game/combat/tags.h"

namespace zorvane {

inline void applyBodyMasks(eng::PhysicsBody& body, const BodyMasks& masks) {
  body.setCategoryBitmask(masks.category);
  body.setCollisionBitmask(masks.collision);
  body.setContactTestBitmask(masks.contactTest);
  body.setGroup(masks.group);
}

inline void applyBodyMasks(eng::PhysicsBody& body, BodyKind kind) {
  applyBodyMasks(body, bodyKind(kind).masks);
}

}  // namespace zorvane

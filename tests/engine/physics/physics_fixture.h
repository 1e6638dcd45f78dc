// physics_fixture.h: a running scene with a physics world on a fresh
// director, the body kinds of the fight, and a recorder of reported pairs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world.h"

namespace eng::test {

// The bodies the fight builds, with their real masks, groups and masses.
enum class Kind {
  Fighter,
  Villain,
  Runner,
  RunnerStrike,
  StrikeBox,
  StaticStrikeBox,
  Power,
  BigPower,
  Prop,
  Quiet,
  Ghost
};

// The names are looked up by the enumerator's value, so they must stay in the order of Kind:
// Kind::Power is 6 and finds "power". A new kind needs its name at the same place.
inline const char* kindName(Kind k) {
  static const char* names[] = {"fighter", "villain",       "runner", "runner-strike",
                                "strike",  "static-strike", "power",  "big-power",
                                "prop",    "quiet",         "ghost"};
  return names[static_cast<int>(k)];
}

// The circles have radius 20 and the boxes a half width of 20, so two bodies side by side touch at
// a distance of 40 and overlap by 20 when placed 20 apart. Masks and groups not set below keep the
// values the body was created with.
inline Ref<PhysicsBody> makeBody(Kind kind) {
  const bool circle = kind == Kind::Fighter || kind == Kind::Villain || kind == Kind::Power ||
                      kind == Kind::BigPower || kind == Kind::Quiet || kind == Kind::Ghost;
  PhysicsMaterial material;
  if (kind == Kind::Runner) material.restitution = 0;
  Ref<PhysicsBody> b =
      circle ? PhysicsBody::createCircle(20, material) : PhysicsBody::createBox({40, 40}, material);
  // With gravity and rotation off, a body at rest moves only when a contact pushes it, which lets
  // tests compare positions exactly.
  b->setGravityEnable(false);
  b->setRotationEnable(false);
  switch (kind) {
    case Kind::Fighter:
      b->setTag(101);
      break;
    case Kind::Villain:
      b->setTag(102);
      b->setMass(5000);
      break;
    case Kind::Runner:
      b->setTag(103);
      b->setMass(0.1f);
      // Runner and RunnerStrike share this negative group, so they never meet each other, whatever
      // their masks say.
      b->setGroup(-1);
      break;
    case Kind::RunnerStrike:
      b->setTag(7689);
      b->setMass(100);
      b->setGroup(-1);
      // An empty collision mask stops the push but not the report, which depends on the contact
      // test mask left alone here.
      b->setCollisionBitmask(0);
      break;
    case Kind::StrikeBox:
      b->setTag(301);
      b->setMass(50);
      b->setCollisionBitmask(0);
      break;
    case Kind::StaticStrikeBox:
      b->setTag(502);
      b->setDynamic(false);
      b->setCollisionBitmask(0);
      break;
    case Kind::Power:
      b->setTag(201);
      b->setCollisionBitmask(0);
      break;
    case Kind::BigPower:
      b->setTag(3031);
      b->setMass(500);
      break;
    case Kind::Prop:
      b->setTag(19919);
      b->setDynamic(false);
      b->setMass(5);
      break;
    case Kind::Quiet:
      b->setTag(1);
      b->setContactTestBitmask(0);
      break;  // pushes, never reports
    case Kind::Ghost:
      b->setTag(2);
      b->setCategoryBitmask(0);
      break;  // meets nothing
  }
  return b;
}

class PhysicsTest : public ::testing::Test {
 protected:
  // The director is shared by all tests, so it is reset before the scene is built. The listener
  // belongs to the scene and hears contacts only while that scene runs.
  void SetUp() override {
    Director& d = Director::get();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    scene = Scene::create();
    world = addPhysicsWorld(scene.get());
    world->setGravity({0, -250});
    d.runWithScene(scene.get());
    world->addContactListener(scene.get(), [this](PhysicsContact& c) {
      reports.emplace_back(c.getBodyA().getTag(), c.getBodyB().getTag());
      // The pair is already recorded here, so a handler that refuses the push by returning false
      // still leaves a report.
      return onContact ? onContact(c) : true;
    });
  }
  void TearDown() override { Director::get().reset(); }

  static void steps(int n) {
    for (int i = 0; i < n; ++i) Director::get().step();
  }
  // A node carrying `body`, added to `parent` (the scene by default).
  Ref<Node> place(Ref<PhysicsBody> body, Vec2 pos, Node* parent = nullptr) {
    auto n = Node::create();
    n->setPosition(pos);
    // The body is attached before the node enters its parent, so it joins the world during
    // addChild. The order of place calls thus decides which body comes first in a report.
    n->setPhysicsBody(body.get());
    (parent ? parent : scene.get())->addChild(n.get());
    return n;
  }
  Ref<Node> place(Kind kind, Vec2 pos, Node* parent = nullptr) {
    return place(makeBody(kind), pos, parent);
  }

  Ref<Scene> scene;
  PhysicsWorld* world = nullptr;
  std::vector<std::pair<int, int>> reports;  // body tags, first body first
  // Empty means that each contact is accepted. A handler that captures a test's locals must be
  // cleared before they go out of scope if more steps follow.
  std::function<bool(PhysicsContact&)> onContact;
};

}  // namespace eng::test

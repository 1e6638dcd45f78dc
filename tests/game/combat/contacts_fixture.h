// contacts_fixture.h: a headless fight whose timers are stopped, so that only
// the nodes a test builds (runners, powers, props, boxes, a villain stand-in)
// and player 1 take part. Bodies are made with the masks of the body-kind
// table; contacts are either handed to the layer's handler directly, in a
// chosen order, or found by the world when bodies overlap during a step.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../fight/fight_fixture.h"
#include "engine/core/actions.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_world.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane::testing {

class ContactsFixture : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    layer = startOnePlayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(_hudEndless, nullptr);
    // Spawners, brains and the level check would add their own bodies.
    layer->unscheduleAllTimers();
    hud = _hudEndless;
    player1 = layer->getChildByTag(node::kPlayer1);
    ASSERT_NE(player1, nullptr);
    runSeconds(0.1);
  }

  // A plain sprite of `size` carrying a box body of `bodyTag` with that
  // tag's masks (a disabled strike box stays enabled here: the tests say
  // when it touches). Far below the street unless placed elsewhere.
  eng::Sprite* addBodyNode(eng::Node* parent, int nodeTag, int bodyTag, eng::Vec2 at,
                           const std::string& name = "", eng::Size size = {40, 80}) {
    auto s = eng::Sprite::create();
    s->setContentSize(size);
    s->setPosition(at);
    s->setName(name);
    auto body = eng::PhysicsBody::createBox(size);
    const BodyKindInfo* kind = bodyKindByTag(bodyTag);
    if (kind) {
      body->setCategoryBitmask(kind->masks.category);
      body->setCollisionBitmask(kind->masks.collision);
      body->setContactTestBitmask(kind->masks.contactTest);
      body->setGroup(kind->masks.group);
    }
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    body->setTag(bodyTag);
    s->setPhysicsBody(body.get());
    parent->addChild(s.get(), 4, nodeTag);
    kept_.push_back(s);  // outlives its removal, so tests can ask whether it left
    return s.get();
  }

  // A bandit (or cop) with its health bar at `health`.
  eng::Sprite* addRunner(eng::Vec2 at, bool cop = false, float health = 100) {
    eng::Sprite* r = addBodyNode(layer, node::kRunner, body::kRunner, at);
    auto shadow = eng::Sprite::create();
    r->addChild(shadow.get(), 0, cop ? node::kCopShadow : node::kBanditShadow);
    auto bar = eng::ProgressBar::create(eng::Sprite::create().get());
    bar->setPercentage(health);
    r->addChild(bar.get(), 1, node::kRunnerHealthBar);
    return r;
  }
  static float barOf(const eng::Node* runner) {
    auto* bar = dynamic_cast<eng::ProgressBar*>(runner->getChildByTag(node::kRunnerHealthBar));
    return bar ? bar->getPercentage() : -1;
  }

  // A stand-in for the computer opponent, with the opponent's record.
  eng::Sprite* addVillain(eng::Vec2 at, float health) {
    eng::Sprite* v = addBodyNode(layer, node::kVillain, body::kVillain, at, "ryu", {60, 120});
    DataSet& record = *dataSet[kOpponentSlot];
    record.nodeTag = node::kVillain;
    record.health = health;
    record.healthBar = makeBar(health);
    return v;
  }

  // A partner-like fighter: body 101, tag 9901 + slot, owning record `slot`.
  eng::Sprite* addPartner(size_t slot, eng::Vec2 at, float health) {
    const int tag = node::partnerTag(static_cast<int>(slot));
    eng::Sprite* p = addBodyNode(layer, tag, body::kPlayerSideFighter, at, "girl", {60, 120});
    DataSet& record = *dataSet[slot];
    record.nodeTag = tag;
    record.name = "girl";
    record.health = health;
    record.healthBar = makeBar(health);
    return p;
  }

  eng::ProgressBar* makeBar(float value) {
    auto bar = eng::ProgressBar::create(eng::Sprite::create().get());
    bar->setPercentage(value);
    bar->setPosition(300, 600);
    hud->addChild(bar.get(), 10);
    return bar.get();
  }

  // A power thrown by the fighter tagged `owner` (name "%d" of it).
  eng::Sprite* addPower(int bodyTag, eng::Vec2 at, int owner, int nodeTag = -1) {
    return addBodyNode(layer, nodeTag < 0 ? bodyTag : nodeTag, bodyTag, at,
                       owner > 0 ? std::to_string(owner) : "", {30, 30});
  }
  static void markBurning(eng::Node* n) {
    n->addChild(eng::Node::create().get(), 0, node::kBurning);
  }

  // Hands the pair to the contact handler, `first` as the first body.
  bool touch(eng::Node* first, eng::Node* second) {
    eng::PhysicsContact c(*bodyOf(first)->getShapes()[0], *bodyOf(second)->getShapes()[0]);
    return layer->onContactBegin(c);
  }

  static bool isGone(const eng::Node* n) { return n->getParent() == nullptr; }

  // Particle systems that are direct children of `parent`.
  static std::vector<eng::ParticleSystem*> particlesOf(const eng::Node* parent) {
    std::vector<eng::ParticleSystem*> found;
    for (const auto& c : parent->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) found.push_back(p);
    return found;
  }

  // Particle systems on the fight layer that are not in `before`, in child order.
  std::vector<eng::ParticleSystem*> addedParticles(
      const std::vector<eng::ParticleSystem*>& before) const {
    std::vector<eng::ParticleSystem*> added;
    for (auto* p : particlesOf(layer))
      if (std::find(before.begin(), before.end(), p) == before.end()) added.push_back(p);
    return added;
  }

  int blasts() const {
    return eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/blast.mp3");
  }

  EndlessFightScene* layer = nullptr;
  EndlessGameHud* hud = nullptr;
  eng::Node* player1 = nullptr;

 private:
  std::vector<eng::Ref<eng::Node>> kept_;
};

}  // namespace zorvane::testing

// reactions_fixture.h: a headless one-player fight with the fight layer's
// timers stopped, so a reaction runs on its own. Helpers build the fighters
// and runners a reaction acts on (with bodies and strike boxes made from the
// body-kind table), tell which cached animation a node is showing, and turn
// times into the step on which something timed happens.
#pragma once

#include <cmath>
#include <string>

#include "../fight/fight_fixture.h"
#include "engine/core/actions.h"
#include "engine/media/animation_cache.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "game/actors/runner_state.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane::testing {

class ReactionsFixture : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    layer = startOnePlayer();
    ASSERT_NE(layer, nullptr);
    layer->unscheduleAllTimers();
    p1 = layer->getChildByTag(node::kPlayer1);
    ASSERT_NE(p1, nullptr);
    standIdle(p1, {640, 300});
  }

  // Player 1 at rest at `at`, facing right or left, with its flags clear.
  void standIdle(eng::Node* f, eng::Vec2 at, bool facingLeft = false) {
    f->stopAllActions();
    f->setPosition(at);
    f->setFlippedX(facingLeft);
    leftEndless = rightEndless = upEndless = downEndless = false;
    walkingEndless = fighterJumpingEndless = false;
    fighterIdleEndless = true;
    layer->makeFighterIdle(f);
  }

  static void steps(int n) {
    for (int i = 0; i < n; ++i) eng::Director::get().step();
  }
  // The step on which something timed `seconds` after the call happens. The
  // margin absorbs float frame delays (0.4f is a little over 0.4).
  static int frameOf(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-3)); }
  static double durationOf(const std::string& key) {
    const eng::Animation* a = eng::AnimationCache::get().getAnimation(key);
    return a ? a->getDuration() : 0;
  }
  // Whether the node shows a frame of the cached animation `key`.
  static bool showing(const eng::Node* n, const std::string& key) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(n);
    const eng::Animation* a = eng::AnimationCache::get().getAnimation(key);
    if (!sprite || !a) return false;
    for (const auto& frame : a->getFrames())
      if (frame.get() == sprite->getSpriteFrame()) return true;
    return false;
  }
  static bool hasActionTagged(const eng::Node* n, int tag) { return n->getActionByTag(tag); }
  static bool bodyEnabled(const eng::Node* n) {
    const eng::PhysicsBody* b = bodyOf(n);
    return b && b->isEnabled();
  }

  static void giveBody(eng::Node* n, int bodyTag) {
    auto body = eng::PhysicsBody::createCircle(n->getBoundingBox().size.height * 0.25f);
    body->setGravityEnable(false);
    body->setTag(bodyTag);
    n->setPhysicsBody(body.get());
  }

  // A record-driven fighter on the fight layer with the name, tag and body given.
  eng::Node* addRecordFighter(const char* name, int tag, eng::Vec2 at) {
    auto f = eng::Sprite::create("images/fighters/ryu.png");
    f->setName(name);
    f->setTag(tag);
    f->setScale(p1->getScaleX());
    f->setPosition(at);
    layer->addChild(f.get(), 4);
    giveBody(f.get(), tag == node::kVillain ? body::kVillain : body::kPlayerSideFighter);
    return f.get();
  }
  // The slot a brain would find for a fighter: 6 for the opponent, 0 otherwise.
  static DataSet* recordFor(const eng::Node* f) {
    DataSet* r = dataSet[f->getTag() == node::kVillain ? kOpponentSlot : 0].get();
    r->nodeTag = f->getTag();
    r->name = f->getName();
    return r;
  }

  // A bandit or cop chasing player 1, with its runner body and a disabled
  // strike box at the front, as the spawner builds them.
  RunnerSprite* addRunner(bool bandit, eng::Vec2 at) {
    auto r = eng::makeRef<RunnerSprite>();
    r->setTexture(eng::TextureCache::get()
                      .addImage(bandit ? "images/cops/bandit.png" : "images/cops/cop.png")
                      .get());
    r->setTag(node::kRunner);
    r->setName("101");
    r->setPosition(at);
    auto shadow = eng::Sprite::create("images/backscape/shadow.png");
    r->addChild(shadow.get(), -1, bandit ? node::kBanditShadow : node::kCopShadow);
    const eng::Size cs = r->getContentSize();
    auto box = eng::Sprite::create("images/menu/wait.png");
    box->setContentSize({cs.width * 0.4f, cs.width * 0.4f});
    box->setVisible(false);
    box->setPosition(cs.width, cs.height * 0.75f);
    const BodyMasks& m = bodyKind(BodyKind::RunnerStrikeBox).masks;
    auto body = eng::PhysicsBody::createBox(box->getContentSize());
    body->setCategoryBitmask(m.category);
    body->setCollisionBitmask(m.collision);
    body->setContactTestBitmask(m.contactTest);
    body->setGroup(m.group);
    body->setGravityEnable(false);
    body->setTag(body::kRunnerStrikeBox);
    body->setEnabled(false);
    box->setPhysicsBody(body.get());
    r->addChild(box.get(), 0, node::kRunnerStrikeBox);
    layer->addChild(r.get(), 4);
    giveBody(r.get(), body::kRunner);
    return r.get();
  }
  static eng::Node* strikeBoxOf(const eng::Node* runner) {
    return runner->getChildByTag(node::kRunnerStrikeBox);
  }

  EndlessFightScene* layer = nullptr;
  eng::Node* p1 = nullptr;
};

}  // namespace zorvane::testing

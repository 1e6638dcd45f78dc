// still_fight_fixture.h: a headless one-player fight with the fight layer's
// timers stopped, so a move or a reaction runs on its own: no walking loop,
// spawner or partner arrivals act on the fighters while a test steps the
// clock. Helpers put a fighter at rest, turn times into the step on which
// something timed happens, tell which cached animation a node is showing, and
// build record-driven fighters and runners as the fight builds them.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/action.h"
#include "engine/core/actions.h"
#include "engine/media/animation_cache.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "game/actors/runner_state.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"
#include "tests/game/fight/fight_fixture.h"

namespace zorvane::testing {

class StillFightFixture : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    layer = startOnePlayer();
    ASSERT_NE(layer, nullptr);
    layer->unscheduleAllTimers();
    p1 = layer->getChildByTag(node::kPlayer1);
    ASSERT_NE(p1, nullptr);
    standAt(p1, {640, 300});
  }

  // Puts a fighter at rest at `at`, facing right or left, with player 1's flags clear.
  void standAt(eng::Node* f, eng::Vec2 at, bool facingLeft = false) {
    f->stopAllActions();
    f->setPosition(at);
    f->setFlippedX(facingLeft);
    leftEndless = rightEndless = upEndless = downEndless = false;
    walkingEndless = fighterJumpingEndless = false;
    fighterIdleEndless = true;
    if (f == p1) layer->makeFighterIdle(p1);
  }

  static void steps(int n) {
    for (int i = 0; i < n; ++i) eng::Director::get().step();
  }
  // The step on which something timed `seconds` after a call happens. The
  // margin absorbs float frame delays (0.4f is a little over 0.4).
  static int frameOf(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-3)); }
  // The length of a move that ends after a sixth of its animation more.
  static double withPause(double d) { return d + d / 6; }

  // The length of the cached animation `key` (0 when there is none); of the
  // fighter's own animation for `word` ("walk", "kick"...).
  static double durationOf(const std::string& key) {
    const eng::Animation* a = eng::AnimationCache::get().getAnimation(key);
    return a ? a->getDuration() : 0;
  }
  static double durationOf(const eng::Node* f, const char* word) {
    return durationOf(f->getName() + word);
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
  // The action word of the fighter's own animation it shows, or "".
  static std::string showing(const eng::Node* f) {
    for (const char* word : {"idle", "walk", "punch", "kick", "jump"})
      if (showing(f, f->getName() + word)) return word;
    return "";
  }

  static eng::Size boxOf(const eng::Node* f) { return f->getBoundingBox().size; }
  static eng::Size contentOf(const eng::Node* f) { return f->getContentSize(); }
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

  // A record-driven fighter on the fight layer: player 1's picture and scale,
  // the name and tag given, hidden strike boxes 301, 501, 302, 502 and, with
  // WithBody::Yes, the fighter's body (the opponent's or a player side's).
  enum class WithBody { No, Yes };
  eng::Node* addRecordFighter(const char* name, int tag, eng::Vec2 at,
                              WithBody withBody = WithBody::No) {
    auto f = eng::Sprite::create("images/fighters/ryu.png");
    f->setName(name);
    f->setTag(tag);
    f->setScale(p1->getScaleX());
    f->setPosition(at);
    for (int box :
         {node::kPunchBox, node::kKickBox, node::kVillainPunchBox, node::kVillainKickBox}) {
      auto b = eng::Sprite::create("images/fighters/pow.png");
      EndlessFightScene::resizeSprite(b.get(), f->getContentSize().width * 0.25f,
                                      f->getContentSize().width * 0.25f);
      b->setVisible(false);
      f->addChild(b.get(), 0, box);
    }
    layer->addChild(f.get(), 4);
    if (withBody == WithBody::Yes)
      giveBody(f.get(), tag == node::kVillain ? body::kVillain : body::kPlayerSideFighter);
    return f.get();
  }

  // The record a brain would find for a fighter with `tag`: slot 6 for the
  // opponent, slot 0 otherwise; for fighter `f`, with its name too.
  static DataSet* recordFor(int tag) {
    DataSet* r = dataSet[tag == node::kVillain ? kOpponentSlot : 0].get();
    r->nodeTag = tag;
    return r;
  }
  static DataSet* recordFor(const eng::Node* f) {
    DataSet* r = recordFor(f->getTag());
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

// moves_fixture.h: a headless one-player fight with the fight layer's timers
// stopped, so a move runs on its own: no walking loop, spawner or partner
// arrivals act on the fighters while a test steps the clock. Helpers read
// which cached animation a fighter is showing and build bare record-driven
// fighters (a sprite with the four strike boxes and a DataSet).
#pragma once

#include <cmath>
#include <string>

#include "../fight/fight_fixture.h"
#include "engine/core/action.h"
#include "engine/media/animation_cache.h"
#include "engine/media/sprite.h"
#include "game/actors/move_steps.h"
#include "game/combat/tags.h"

namespace zorvane::testing {

class MovesFixture : public FightFixture {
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
  // The step on which something timed `seconds` after a move's start happens.
  static int frameOf(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-6)); }
  static double durationOf(const eng::Node* f, const char* word) {
    const eng::Animation* a = eng::AnimationCache::get().getAnimation(f->getName() + word);
    return a ? a->getDuration() : 0;
  }
  // The length of a move that ends after a sixth of its animation more.
  static double withPause(double d) { return d + d / 6; }

  // The action word of the cached animation whose frame `f` shows, or "".
  static std::string showing(const eng::Node* f) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(f);
    if (!sprite) return "";
    for (const char* word : {"idle", "walk", "punch", "kick", "jump"}) {
      const eng::Animation* a = eng::AnimationCache::get().getAnimation(f->getName() + word);
      if (!a) continue;
      for (const auto& frame : a->getFrames())
        if (frame.get() == sprite->getSpriteFrame()) return word;
    }
    return "";
  }

  static eng::Size boxOf(const eng::Node* f) { return f->getBoundingBox().size; }
  static eng::Size contentOf(const eng::Node* f) { return f->getContentSize(); }

  // A bare record-driven fighter on the fight layer: player 1's picture and
  // scale, the name and tag given, and hidden strike boxes 301, 501, 302, 502.
  eng::Node* addRecordFighter(const char* name, int tag, eng::Vec2 at) {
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
    return f.get();
  }

  // The record a brain would find for a fighter with `tag`: slot 6 for the
  // opponent, slot 0 for a partner.
  static DataSet* recordFor(int tag) {
    DataSet* r = dataSet[tag == node::kVillain ? kOpponentSlot : 0].get();
    r->nodeTag = tag;
    return r;
  }

  EndlessFightScene* layer = nullptr;
  eng::Node* p1 = nullptr;
};

}  // namespace zorvane::testing

// Animations from frame names: the cache, placeholders for missing frames,
// and Animate driving a sprite on the fixed step.
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

using AnimationTest = MediaTest;

// Registers one frame per name, all cut from a single placeholder texture. Each rectangle starts 4
// units right of the one before (0, 4, 8...), so frames stay distinct objects; the tests compare
// frame pointers, not pixels.
void addFrames(const std::vector<std::string>& names) {
  Ref<Texture> t = Texture::createPlaceholder();
  for (size_t i = 0; i < names.size(); ++i)
    SpriteFrameCache::get().addSpriteFrame(SpriteFrame::create(t, {{float(i * 4), 0}, {4, 4}}),
                                           names[i]);
}

TEST_F(AnimationTest, CacheStoresReplacesAndRemoves) {
  addFrames({"a1.png"});
  Ref<Animation> first = createAnimationFromFrameNames({"a1.png"}, 0.1f);
  Ref<Animation> second = createAnimationFromFrameNames({"a1.png", "a1.png"}, 0.2f);
  AnimationCache::get().addAnimation(first, "girlpunch");
  // Adding under a key already in use replaces the earlier entry, so the lookup below must return
  // the second animation.
  AnimationCache::get().addAnimation(second, "girlpunch");
  EXPECT_EQ(AnimationCache::get().getAnimation("girlpunch"), second.get());
  AnimationCache::get().removeAnimation("girlpunch");
  EXPECT_EQ(AnimationCache::get().getAnimation("girlpunch"), nullptr);
}

TEST_F(AnimationTest, MissingFramesKeepTheDurationAndWarnOncePerName) {
  addFrames({"idle1.png", "idle3.png"});
  Ref<Animation> a =
      createAnimationFromFrameNames({"idle1.png", "idle2.png", "idle3.png", "idle2.png"}, 0.12f);
  ASSERT_EQ(a->getFrames().size(), 4u);
  // Four names at 0.12 s each make 0.48 s: a missing frame keeps its slot, so later frames are not
  // shown early.
  EXPECT_NEAR(a->getDuration(), 0.48, 1e-6);
  EXPECT_EQ(a->getFrames()[0].get(), SpriteFrameCache::get().getSpriteFrameByName("idle1.png"));
  auto* placeholder = dynamic_cast<SpriteFrame*>(a->getFrames()[1].get());
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(placeholder->getTexture()->isPlaceholder());
  // "idle2.png" is asked for twice in the list but may be reported only once.
  EXPECT_EQ(warningsMentioning("idle2.png"), 1);
}

TEST_F(AnimationTest, AnimateShowsEachFrameOnItsStep) {
  addFrames({"k1.png", "k2.png", "k3.png"});
  Ref<Animation> a = createAnimationFromFrameNames({"k1.png", "k2.png", "k3.png"}, 0.05f);
  AnimationCache::get().addAnimation(a, "ryukick");
  Ref<Sprite> s = Sprite::createWithSpriteFrameName("k1.png");
  scene->addChild(s.get());
  s->runAction(Animate::create(AnimationCache::get().getAnimation("ryukick")));
  auto shown = [&] { return s->getSpriteFrame(); };
  auto frame = [](const char* n) { return SpriteFrameCache::get().getSpriteFrameByName(n); };
  // One step is 1/60 s, about 0.0167 s, which lies inside the first 0.05 s slot.
  steps(1);
  EXPECT_EQ(shown(), frame("k1.png"));
  steps(3);  // 0.0667 s: second frame
  EXPECT_EQ(shown(), frame("k2.png"));
  steps(3);  // 0.1167 s: third frame
  EXPECT_EQ(shown(), frame("k3.png"));
  // Ten steps have now run in all, past the end of the three 0.05 s slots.
  steps(3);
  EXPECT_EQ(s->getNumberOfRunningActions(), 0u) << "0.15 s animation is over by 0.1667 s";
}

}  // namespace
}  // namespace eng::test

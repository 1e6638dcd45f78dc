// The loading scene: its layout, the sounds and pictures it asks for, the
// bar and label as pictures arrive, and the menu it opens, also when the last
// picture arrives before the scene is on screen or after it has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/media/animation_cache.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "game/menus/load_scene.h"
#include "game/state/game_state.h"
#include "title_screens_fixture.h"

namespace zorvane::testing {
namespace {

class Loading : public TitleScreensFixture {
 protected:
  eng::Node* start() {
    scene = LoadScene::scene();
    eng::Director::get().runWithScene(scene.get());
    return scene->getChildren()[0].get();
  }
  static void expectEverySoundPreloadedAndPictureRequested() {
    std::vector<std::string> preloaded;
    for (const auto& c : eng::SoundEngine::get().getCalls())
      if (c.kind == eng::SoundCall::Kind::PreloadEffect) preloaded.push_back(c.path);
    EXPECT_EQ(preloaded,
              std::vector<std::string>(loading::kSounds.begin(), loading::kSounds.end()));
    EXPECT_EQ(eng::TextureCache::get().pendingAsyncCount(), loading::kPictureCount);
  }
  eng::Ref<eng::Scene> scene;
};

TEST_F(Loading, BuildsTheRaysTheHeroTheBarAndItsLabel) {
  progressValue = 55;
  eng::Node* layer = start();
  EXPECT_FLOAT_EQ(progressValue, 0);
  EXPECT_FLOAT_EQ(eng::SoundEngine::get().getBackgroundMusicVolume(), 0.3f);

  auto* bar = dynamic_cast<eng::ProgressBar*>(layer->getChildByTag(loading::kBarTag));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getLocalZOrder(), 40);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
  EXPECT_EQ(bar->getMidpoint().x, 0);
  EXPECT_EQ(bar->getBarChangeRate().x, 1);
  EXPECT_EQ(bar->getBarChangeRate().y, 0);
  const eng::Rect b = bar->getBoundingBox();
  EXPECT_NEAR(b.size.width, 0.3f * kW, 0.01f);
  EXPECT_NEAR(b.size.height, 0.06f * kH, 0.01f);
  EXPECT_NEAR(b.origin.y, 0, 0.01f);
  EXPECT_NEAR(bar->getPositionX(), kW / 2, 0.01f);

  auto* label = dynamic_cast<eng::Label*>(layer->getChildByTag(loading::kLabelTag));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "0%");
  EXPECT_EQ(label->getLocalZOrder(), 41);
  EXPECT_GT(label->getPositionX(), b.origin.x + b.size.width);
  EXPECT_FLOAT_EQ(label->getPositionY(), bar->getPositionY());

  // The red frame under the bar, the rays at the back, the hero in the middle.
  int frames = 0, rays = 0, heroes = 0;
  for (const auto& c : layer->getChildren()) {
    if (c->getLocalZOrder() == 39 && c->getColor().r == 255 && c->getColor().g == 0) ++frames;
    if (c->getLocalZOrder() == 0 && std::abs(c->getBoundingBox().size.width - 1.25f * kW) < 0.01f)
      ++rays;
    if (c->getLocalZOrder() == 2 && std::abs(c->getScaleX() - kH * 0.25f / 100) < 1e-4f) ++heroes;
  }
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(rays, 1);
  EXPECT_EQ(heroes, 1);
  const eng::Animation* loop = eng::AnimationCache::get().getAnimation("superJonStatic");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->getFrames().size(), 3u);
  EXPECT_FLOAT_EQ(loop->getDelayPerFrame(), 0.05f);
}

TEST_F(Loading, PreloadsTheSoundsAndRequestsEveryPictureInOrder) {
  start();
  expectEverySoundPreloadedAndPictureRequested();
  EXPECT_STREQ(loading::kPictures.front(), "images/healthbarBack.png");
  EXPECT_STREQ(loading::kPictures.back(), "images/buttons/downButtonDown.png");
}

TEST_F(Loading, EighteenEmittersInTwoRowsEachGoneAfterItsTime) {
  // Earlier requests hold the loading scene on screen past the 3 s.
  for (int i = 0; i < 4 * 60; ++i) eng::TextureCache::get().addImageAsync("images/ryu.png", {});
  eng::Node* layer = start();
  auto emitters = [&] {
    std::vector<eng::Vec2> at;
    for (const auto& c : layer->getChildren())
      if (dynamic_cast<eng::ParticleSystem*>(c.get())) at.push_back(c->getPosition());
    return at;
  };
  const std::vector<eng::Vec2> shown = emitters();
  ASSERT_EQ(shown.size(), loading::kParticleCount);
  for (size_t i = 0; i < shown.size(); ++i) {
    const float row = i < 10 ? 0.2f : 0.4f;
    const float column = 0.1f * static_cast<float>((i < 10 ? i : i - 10) + 1);
    EXPECT_NEAR(shown[i].x, column * kW, 0.01f) << i;
    EXPECT_NEAR(shown[i].y, row * kH, 0.01f) << i;
  }
  runSeconds(2.05);
  const std::vector<eng::Vec2> left = emitters();
  ASSERT_EQ(left.size(), 1u) << "only the healing burst stays for 3 s";
  EXPECT_NEAR(left[0].x, 0.1f * kW, 0.01f);
  runSeconds(1);
  EXPECT_TRUE(emitters().empty());
}

// What the splashes prepare ahead (sounds, pictures, one particle file a
// step) records no call and changes nothing the scene then does: the same
// preloads and requests, and the menu after the same number of steps.
TEST_F(Loading, PreparedAheadItRecordsTheSameCallsAndTakesTheSameSteps) {
  const size_t callsBefore = eng::SoundEngine::get().getCalls().size();
  LoadScene::prefetch();
  EXPECT_EQ(eng::SoundEngine::get().getCalls().size(), callsBefore);
  auto& director = eng::Director::get();
  EXPECT_EQ(director.getAheadCount(), loading::kParticleCount + 1) << "and the menu's sparkles";
  steps(long(loading::kParticleCount));
  EXPECT_EQ(director.getAheadCount(), 1u) << "one piece a step";
  steps(1);
  EXPECT_EQ(director.getAheadCount(), 0u);
  EXPECT_EQ(eng::TextureCache::get().pendingAsyncCount(), 0u) << "prefetches are no requests";

  start();
  expectEverySoundPreloadedAndPictureRequested();
  steps(long(loading::kPictureCount) - 1);
  EXPECT_EQ(runningSceneName(), "LoadScene");
  steps(1);
  EXPECT_EQ(runningSceneName(), "MenuScene");
}

// One picture arrives per step: 2 % each up to 100, the menu with the last.
TEST_F(Loading, BarAndLabelCountUpAndTheLastPictureOpensTheMenu) {
  eng::Node* layer = start();
  auto* bar = static_cast<eng::ProgressBar*>(layer->getChildByTag(loading::kBarTag));
  auto* label = static_cast<eng::Label*>(layer->getChildByTag(loading::kLabelTag));
  struct Row {
    long arrived;
    const char* text;
  };
  const Row rows[] = {{1, "2% Done"},   {2, "4% Done"},    {25, "50% Done"},
                      {49, "98% Done"}, {50, "100% Done"}, {88, "100% Done"}};
  long done = 0;
  for (const Row& row : rows) {
    steps(row.arrived - done);
    done = row.arrived;
    EXPECT_EQ(label->getString(), row.text) << row.arrived;
    EXPECT_FLOAT_EQ(progressValue, std::min(100.0f, 2.0f * row.arrived)) << row.arrived;
    EXPECT_FLOAT_EQ(bar->getPercentage(), progressValue) << row.arrived;
    EXPECT_EQ(runningSceneName(), "LoadScene") << row.arrived;
  }
  steps(1);
  EXPECT_EQ(label->getString(), "100% Done");
  EXPECT_EQ(runningSceneName(), "MenuScene");
  EXPECT_FALSE(eng::Director::get().isFading()) << "no transition";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\nLoaded file"), 88);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Done"), 1);
}

// Pictures already cached all arrive on the first step, before a 0.3 s fade
// has brought the loading scene in; the menu still follows once it is there.
TEST_F(Loading, LastPictureBeforeTheSceneIsShownStillOpensTheMenu) {
  auto& cache = eng::TextureCache::get();
  for (const char* path : loading::kPictures) cache.addImage(path);
  cache.setDeterministicAsync(false);
  eng::Director::get().runWithScene(eng::Scene::create().get());
  eng::Director::get().replaceScene(LoadScene::scene().get(), 0.3f);
  steps(1);
  EXPECT_EQ(cache.pendingAsyncCount(), 0u);
  EXPECT_FLOAT_EQ(progressValue, 100);
  EXPECT_EQ(runningSceneName(), "");
  runSeconds(0.5);
  EXPECT_EQ(runningSceneName(), "MenuScene");
}

// A loading scene that has been replaced opens nothing when its pictures come.
TEST_F(Loading, PicturesArrivingAfterTheSceneHasGoneOpenNothing) {
  start();
  steps(10);
  auto other = eng::Scene::create();
  other->setName("Other");
  eng::Director::get().replaceScene(other.get());
  runSeconds(2);
  EXPECT_EQ(eng::TextureCache::get().pendingAsyncCount(), 0u);
  EXPECT_EQ(runningSceneName(), "Other");
}

}  // namespace
}  // namespace zorvane::testing

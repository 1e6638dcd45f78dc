// The two splashes: what each shows, when each leaves, and the whole chain
// from the launch's first scene to the main menu, which no key can shorten.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "game/menus/load_scene.h"
#include "game/menus/logo_video.h"
#include "title_screens_fixture.h"

namespace zorvane::testing {
namespace {

class Splash : public TitleScreensFixture {
 protected:
  // Every scene that becomes the running one, with the step it arrived on.
  void watchScenes() {
    eng::Director::get().setSceneObserver([this](eng::Scene* s) {
      arrivals.emplace_back(s->getName(), eng::Director::get().getFrame());
    });
  }
  void TearDown() override {
    eng::Director::get().setSceneObserver({});
    TitleScreensFixture::TearDown();
  }
  static eng::Node* layerOf(const eng::Ref<eng::Scene>& scene) {
    return scene->getChildrenCount() ? scene->getChildren()[0].get() : nullptr;
  }
  std::vector<std::pair<std::string, uint64_t>> arrivals;
};

TEST_F(Splash, StudioSplashShowsTheAddressTheLogoAndTheSpinningBall) {
  auto scene = Logovideo::scene();
  eng::Director::get().runWithScene(scene.get());
  auto* layer = static_cast<Logovideo*>(layerOf(scene));
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(eng::SoundEngine::get().getBackgroundMusicVolume(), 1.0f);

  auto* address = dynamic_cast<eng::Label*>(layer->getChildByTag(splash::kWebAddressTag));
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->getString(), splash::kStudioWebAddress);
  EXPECT_EQ(address->getLocalZOrder(), 0);
  const eng::Rect box = address->getBoundingBox();
  EXPECT_NEAR(box.size.width, 0.4f * kW, 0.01f);
  EXPECT_NEAR(box.size.height, 0.08f * kH, 0.01f);
  EXPECT_NEAR(box.origin.x + box.size.width, kW, 0.01f);
  EXPECT_NEAR(address->getPositionY(), 0.15f * kH, 0.01f);

  eng::Sprite* ball = layer->ball();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->getLocalZOrder(), 5);
  EXPECT_NEAR(ball->getPositionX(), kW + 0.4f * kH, 0.01f);
  EXPECT_NEAR(ball->getPositionY(), kH / 2 + 0.25f * 0.4f * kH, 0.01f);
  eng::Node* logo = nullptr;
  for (const auto& c : layer->getChildren())
    if (c->getLocalZOrder() == 1) logo = c.get();
  ASSERT_NE(logo, nullptr);
  EXPECT_NEAR(logo->getBoundingBox().size.width, 0.45f * kH, 0.01f);
  EXPECT_GT(logo->getPositionX(), kW);

  // The address turns magenta half a second in and is white again at one.
  runSeconds(0.5);
  EXPECT_EQ(address->getColor().g, 0);
  EXPECT_NEAR(logo->getPositionX(), kW / 2, 0.01f);
  runSeconds(0.5);
  EXPECT_EQ(address->getColor().g, 255);
  EXPECT_NEAR(ball->getPositionX(), kW / 2, 0.01f);
}

TEST_F(Splash, TheBallZoomsAfterFourSecondsAndTheSplashLeavesOnce) {
  auto scene = Logovideo::scene();
  eng::Director::get().runWithScene(scene.get());
  // Held here: the splash lets go of its layer when it leaves.
  const eng::Ref<Logovideo> layer(static_cast<Logovideo*>(layerOf(scene)));
  const eng::Ref<eng::Sprite> ball(layer->ball());
  const float zoom = 0.015f * ball->getBoundingBox().size.height;
  watchScenes();
  runSeconds(4 + 0.75);
  EXPECT_GT(ball->getScaleX(), 1.0f) << "zooming";
  EXPECT_EQ(ball->getParent(), layer.get());
  runSeconds(0.75);
  // The zoom has ended, the splash has emptied and left its scene, and the
  // maker splash is fading in.
  EXPECT_NEAR(ball->getScaleX(), zoom, 0.01f);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_TRUE(eng::Director::get().isFading());
  runSeconds(4);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].first, "Logovideo2");
}

TEST_F(Splash, MakerSplashFadesItsPictureInAndLeavesForTheLoadingScene) {
  auto scene = Logovideo2::scene();
  eng::Director::get().runWithScene(scene.get());
  const eng::Ref<eng::Node> layer(layerOf(scene));  // the splash lets go of it when it leaves
  ASSERT_EQ(layer->getChildrenCount(), 1u);
  eng::Node* picture = layer->getChildren()[0].get();
  EXPECT_EQ(picture->getLocalZOrder(), 1);
  EXPECT_EQ(picture->getOpacity(), 0);
  EXPECT_NEAR(picture->getBoundingBox().size.width, kW, 0.01f);
  EXPECT_NEAR(picture->getBoundingBox().size.height, kH, 0.01f);
  EXPECT_NEAR(picture->getPositionX(), kW / 2, 0.01f);
  runSeconds(2);
  EXPECT_EQ(picture->getOpacity(), 255);
  watchScenes();
  runSeconds(2);
  EXPECT_EQ(layer->getParent(), nullptr);
  EXPECT_TRUE(eng::Director::get().isFading());
  runSeconds(0.15);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].first, "LoadScene");
}

// From the launch: 4 s, a 1.5 s zoom, half of a 0.5 s fade; 4 s from the
// maker splash's arrival, half of a 0.3 s fade; one picture per step from
// the loading scene's creation, and the menu at once. Steps are counted to
// within two, as a fade's first step is taken on the step it is asked for.
TEST_F(Splash, LaunchChainReachesTheMenuOnScheduleWhateverKeysArePressed) {
  watchScenes();
  eng::Director::get().runWithScene(Logovideo::scene().get());
  arrivals.clear();
  for (int second = 1; second <= 12; ++second) {
    for (eng::KeyCode key : {eng::KeyCode::Escape, eng::KeyCode::Space, eng::KeyCode::A}) {
      pressKey(key);
      releaseKey(key);
    }
    runSeconds(1);
  }
  EXPECT_FALSE(eng::Director::get().isEndRequested());
  const uint64_t maker = 5.5 * 60 + 15, loading = maker + 4 * 60 + 9;
  const uint64_t menu = loading - 9 + loading::kPictureCount;
  const std::vector<std::pair<std::string, uint64_t>> expected = {
      {"Logovideo2", maker}, {"LoadScene", loading}, {"MenuScene", menu}};
  ASSERT_EQ(arrivals.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(arrivals[i].first, expected[i].first);
    EXPECT_NEAR(static_cast<double>(arrivals[i].second), static_cast<double>(expected[i].second), 2)
        << expected[i].first;
  }
}

}  // namespace
}  // namespace zorvane::testing

// Progress bars: the shown part at 0/50/100 % for bars that fill from the
// left and shrink toward the right, zero-length ProgressTo, and drawing.
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/media/progress_bar.h"
#include "engine/media/software_renderer.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

using ProgressBarTest = MediaTest;

// Each case gives the shown span as fractions of the picture from 0 to 1. A midpoint x of 0 pins
// the left end and 1 pins the right, so 50 % with midpoint 1 shows 0.5 to 1. The last case,
// midpoint x 100 at 25 %, must show 0.75 to 1, just as midpoint 1 would.
TEST_F(ProgressBarTest, ShownPartByMidpointAndPercentage) {
  struct Case {
    Vec2 midpoint;
    float percent;
    float minX, maxX;
  } cases[] =
      {
          {{0, 0.5f}, 0, 0, 0},     {{0, 0.5f}, 50, 0, 0.5f}, {{0, 0.5f}, 100, 0, 1},
          {{1, 0}, 0, 1, 1},        {{1, 0}, 50, 0.5f, 1},    {{1, 0}, 100, 0, 1},
          {{100, 0}, 25, 0.75f, 1},  // out-of-range midpoints are held at the end
      };
  Ref<ProgressBar> bar = ProgressBar::create(Sprite::create().get());
  // Rate 1 along x lets the width follow the percentage, while rate 0 along y keeps the full
  // height at every percentage, even 0.
  bar->setBarChangeRate({1, 0});
  for (const auto& c : cases) {
    // One bar serves all cases, so a result must depend on the current midpoint and percentage and
    // not on the values set before.
    bar->setMidpoint(c.midpoint);
    bar->setPercentage(c.percent);
    Rect f = bar->getShownFraction();
    EXPECT_FLOAT_EQ(f.minX(), c.minX) << c.midpoint.x << " " << c.percent;
    EXPECT_FLOAT_EQ(f.maxX(), c.maxX) << c.midpoint.x << " " << c.percent;
    EXPECT_FLOAT_EQ(f.minY(), 0) << "no change along y: full height";
    EXPECT_FLOAT_EQ(f.maxY(), 1);
  }
}

TEST_F(ProgressBarTest, PercentageIsClamped) {
  Ref<ProgressBar> bar = ProgressBar::create(Sprite::create().get());
  // Only the first pair names its type; the braced ones after it take the same type. NAN compares
  // false with everything, so a clamp made of plain less-than and greater-than tests could let it
  // through; it must read back as 0.
  for (auto [in, out] : {std::pair{-5.f, 0.f}, {250.f, 100.f}, {NAN, 0.f}, {42.f, 42.f}}) {
    bar->setPercentage(in);
    EXPECT_EQ(bar->getPercentage(), out) << in;
  }
}

TEST_F(ProgressBarTest, ZeroLengthProgressToShowsOnTheNextStep) {
  Ref<ProgressBar> bar = ProgressBar::create(Sprite::create().get());
  bar->setPercentage(100);
  scene->addChild(bar.get());
  bar->runAction(ProgressTo::create(0, 40));
  // Starting the action must not touch the bar, even with a duration of 0; the jump from 100 to 40
  // belongs to the next step.
  EXPECT_EQ(bar->getPercentage(), 100);
  steps(1);
  EXPECT_EQ(bar->getPercentage(), 40);
}

TEST_F(ProgressBarTest, DrawsOnlyTheShownPart) {
  writeSolid("healthbar.png", 10, 2, 0xFF0000FF);
  SoftwareRenderer screen(100, 40);
  Ref<ProgressBar> bar = ProgressBar::create(Sprite::create("healthbar.png").get());
  bar->setMidpoint({1, 0});
  bar->setBarChangeRate({1, 0});
  bar->setPercentage(30);
  bar->setScale(10);
  bar->setPosition(50, 20);  // x 0-100, y 10-30; 30 % kept at the right: x 70-100
  screen.beginFrame({0, 0, 0, 255});
  // The bar is visited by hand between beginFrame and endFrame, so this test needs neither a scene
  // nor the Director's frame.
  bar->visit(screen, DrawState{});
  screen.endFrame();
  // The cut is at x 70: 65 must keep the clear colour and 75 must be red. Pixel (99, 29) is the
  // last one inside the top-right corner, as the bar ends at x 100 and y 30.
  EXPECT_EQ(screen.pixelAt(65, 20), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(screen.pixelAt(75, 20), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(screen.pixelAt(99, 29), (Color4B{255, 0, 0, 255}));
}

}  // namespace
}  // namespace eng::test

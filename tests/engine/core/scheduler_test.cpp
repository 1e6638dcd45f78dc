#include "engine/core/scheduler.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/core/node.h"

namespace eng::test {
namespace {

using SchedulerTest = CoreTest;

// Frames on which a timer of `interval` fires during the first `frames` steps.
std::vector<int> firingFrames(Node& node, float interval, int frames) {
  std::vector<int> fired;
  node.schedule([&fired](float) { fired.push_back(static_cast<int>(Director::get().getFrame())); },
                interval, "probe");
  for (int i = 0; i < frames; ++i) Director::get().step();
  node.unschedule("probe");
  return fired;
}

TEST_F(SchedulerTest, FirstCallComesOneIntervalAfterScheduling) {
  struct Case {
    float interval;
    std::vector<int> frames;
  };
  const Case cases[] = {
      {0.1f, {6, 12, 18}},             // 0.1 s is exactly six steps, without drift
      {0.5f, {30}},                    // a half second is step 30
      {0.02f, {2, 3, 4, 5, 6, 8, 9}},  // longer than a step: some steps fire, some do not
      {1.0f / 60.0f, {1, 2, 3, 4}},    // exactly one step
  };
  for (const Case& c : cases) {
    SetUp();
    auto n = addNode();
    const int frames = c.frames.back();
    std::vector<int> got = firingFrames(*n, c.interval, frames);
    EXPECT_EQ(got, c.frames) << "interval " << c.interval;
  }
}

TEST_F(SchedulerTest, ALongStepFiresTheTimerAsOftenAsTheIntervalFits) {
  auto n = addNode();
  int calls = 0;
  std::vector<float> dts;
  n->schedule([&](float dt) { ++calls, dts.push_back(dt); }, 0.02, "walk");
  Director::get().setAnimationInterval(0.1);
  Director::get().step();
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(dts, std::vector<float>(5, 0.02f));
}

TEST_F(SchedulerTest, TimerScheduledDuringAStepStartsCountingOnTheNext) {
  auto n = addNode();
  std::vector<uint64_t> inner;
  n->schedule(
      [&](float) {
        n->unschedule("outer");
        n->schedule([&](float) { inner.push_back(Director::get().getFrame()); }, 1.0f / 60.0f,
                    "inner");
      },
      1.0f / 60.0f, "outer");
  steps(3);
  EXPECT_EQ(inner, (std::vector<uint64_t>{2, 3}));
}

TEST_F(SchedulerTest, PausedAndOffSceneNodesHoldTheirTimers) {
  auto n = addNode();
  int calls = 0;
  n->schedule([&](float) { ++calls; }, 0.1f, "t");
  steps(3);
  n->pause();
  steps(30);
  EXPECT_EQ(calls, 0);
  n->resume();
  steps(3);  // 3 + 3 steps of progress make one interval
  EXPECT_EQ(calls, 1);

  // Leaving the scene without cleanup pauses; removing with cleanup unschedules.
  n->removeFromParent(false);
  steps(12);
  EXPECT_EQ(calls, 1);
  scene->addChild(n.get());
  steps(6);
  EXPECT_EQ(calls, 2);
  n->removeFromParent(true);
  EXPECT_FALSE(n->isScheduled("t"));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleOrRemoveTheirOwnNode) {
  auto n = addNode();
  Node* raw = n.get();
  int calls = 0;
  raw->schedule(
      [&calls, raw](float) {
        ++calls;
        raw->removeFromParent();  // drops the tree's reference inside the callback
        EXPECT_EQ(raw->getParent(), nullptr);
      },
      0.1f, "t");
  n = nullptr;  // only the tree owns the node now
  steps(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Director::get().getScheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, RescheduleReplacesIntervalAndCallback) {
  auto n = addNode();
  int a = 0, b = 0;
  n->schedule([&](float) { ++a; }, 0.1f, "t");
  n->schedule([&](float) { ++b; }, 0.5f, "t");
  steps(30);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace eng::test

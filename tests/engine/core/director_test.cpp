/*
 * Pins down the order in which the Director works through one step, and when scene changes, pauses
 * and queued work take effect. Small recorders for input and world append to a shared journal, as
 * do callbacks and timers, so a test can compare the whole sequence at once. Further tests check
 * that equal seeds replay equally and that the clock turns real time into whole steps. The
 * Director is shared, so a test that gives it a pump, hook or observer pointing at local variables
 * takes it back before returning.
 */
#include "engine/core/director.h"

#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "engine/core/actions.h"
#include "engine/core/random.h"

namespace eng::test {
namespace {

using DirectorTest = CoreTest;

struct Journal {
  // One list for all recorders, because the order between them is what the tests compare.
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
};

struct RecordingPump : EventPump {
  // Borrowed, so the journal must be declared before its recorder and outlive it.
  Journal* journal;
  explicit RecordingPump(Journal* j) : journal(j) {}
  void deliverQueuedEvents() override { journal->add("input"); }
};

struct RecordingWorld : SceneWorld {
  Journal* journal;
  explicit RecordingWorld(Journal* j) : journal(j) {}
  void step(double) override { journal->add("world"); }
};

TEST_F(DirectorTest, OneStepRunsInputActionsTimersWorldThenReplacement) {
  Journal j;
  RecordingPump pump(&j);
  Director& d = Director::get();
  d.setEventPump(&pump);
  scene->setWorld(std::make_unique<RecordingWorld>(&j));
  auto n = addNode();
  auto next = Scene::create();
  // The replacement is requested during the action phase of step 2, yet that step's timer and
  // world entries still follow. It takes effect only once the step is done.
  n->runAction(RepeatForever::create(CallFunc::create([&] {
    j.add("action");
    if (d.getFrame() == 2) d.replaceScene(next.get());
  })));
  n->schedule([&](float) { j.add("timer"); }, 1.0 / 60.0, "t");
  d.step();
  d.step();
  EXPECT_EQ(d.getRunningScene(), next.get());  // applied at the end of step 2
  d.step();
  // The pump is a local that the Director holds by pointer, so it is detached before it goes out
  // of scope.
  d.setEventPump(nullptr);
  const std::vector<std::string> expected = {"input", "action", "timer", "world",  // step 1
                                             "input", "action", "timer", "world",  // step 2
                                             "input"};  // step 3: the old scene is gone
  EXPECT_EQ(j.lines, expected);
  // Leaving the stage also drops the timers of the old scene's nodes, even though the test still
  // holds this one.
  EXPECT_FALSE(n->isScheduled("t"));
}

// Work queued ahead runs one piece a step, oldest first, after the step hooks
// and before the actions; a reset forgets what is left.
TEST_F(DirectorTest, WorkQueuedAheadRunsOnePieceAStepAfterTheHooks) {
  Journal j;
  Director& d = Director::get();
  const int hook = d.addStepHook([&] { j.add("hook"); });
  auto n = addNode();
  n->runAction(RepeatForever::create(CallFunc::create([&] { j.add("action"); })));
  // piece is captured by value because the loop variable is gone by the time the work runs; the
  // journal is captured by reference.
  for (const char* piece : {"a", "b"}) d.queueAhead([&j, piece] { j.add(piece); });
  d.step();
  d.step();
  // The queue is empty by now, so this step records only the hook and the action.
  d.step();
  d.removeStepHook(hook);
  const std::vector<std::string> expected = {"hook", "a",      "action", "hook",
                                             "b",    "action", "hook",   "action"};
  EXPECT_EQ(j.lines, expected);
  // Counted but not run: no step follows before the reset, which must discard it along with its
  // reference to the local journal.
  d.queueAhead([&] { j.add("never"); });
  EXPECT_EQ(d.getAheadCount(), 1u);
  d.reset();
  EXPECT_EQ(d.getAheadCount(), 0u);
}

TEST_F(DirectorTest, PauseHoldsTheWorldButStillDeliversInput) {
  Journal j;
  RecordingPump pump(&j);
  Director& d = Director::get();
  d.setEventPump(&pump);
  scene->setWorld(std::make_unique<RecordingWorld>(&j));
  auto n = addNode({0, 0});
  n->runAction(MoveBy::create(1, {60, 0}));
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, 0.1, "t");
  d.pause();
  // A second of paused steps: 60 input entries, with no world entry, movement or tick among them.
  steps(60);
  EXPECT_FLOAT_EQ(n->getPositionX(), 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(j.lines, std::vector<std::string>(60, "input"));
  d.resume();
  // Paused time is not made up for. The move needs its full 60 steps from here, and the 0.1 s
  // timer ticks ten times, not twenty.
  steps(60);
  EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
  EXPECT_EQ(ticks, 10);
  d.setEventPump(nullptr);
}

TEST_F(DirectorTest, FadeSwapsScenesHalfWayAndDropsRequestsUntilThen) {
  Director& d = Director::get();
  auto next = Scene::create();
  auto other = Scene::create();
  auto oldNode = addNode({0, 0});
  oldNode->runAction(MoveBy::create(10, {600, 0}));
  // A fade of 1 s lasts 60 steps and swaps the scenes at step 30, so 29 steps stop just short of
  // the swap.
  d.replaceScene(next.get(), 1.0f);
  steps(29);
  EXPECT_EQ(d.getRunningScene(), scene.get());
  EXPECT_FLOAT_EQ(oldNode->getPositionX(), 0);  // the old scene is frozen under the cover
  d.replaceScene(other.get(), 1.0f);            // dropped: the first fade is not done
  steps(1);
  EXPECT_EQ(d.getRunningScene(), next.get());
  EXPECT_TRUE(next->isRunning());
  EXPECT_FALSE(scene->isRunning());
  EXPECT_EQ(oldNode->getNumberOfRunningActions(), 0u);
  // Runs the fade to its end. That next is still on stage shows the request for other was
  // discarded, not kept for later.
  steps(30);
  EXPECT_FALSE(d.isFading());
  EXPECT_EQ(d.getRunningScene(), next.get());
}

TEST_F(DirectorTest, ReplacementRequestedTwiceInOneStepKeepsTheLast) {
  Director& d = Director::get();
  auto a = Scene::create();
  auto b = Scene::create();
  std::vector<Scene*> entered;
  // The observer reports scenes as they enter, which shows that a was not even entered briefly
  // before b.
  d.setSceneObserver([&](Scene* s) { entered.push_back(s); });
  d.replaceScene(a.get());
  d.replaceScene(b.get());
  steps(1);
  // The observer refers to the local list, so it is cleared before that list goes away.
  d.setSceneObserver(nullptr);
  EXPECT_EQ(d.getRunningScene(), b.get());
  EXPECT_FALSE(a->isRunning());
  EXPECT_EQ(entered, std::vector<Scene*>{b.get()});
}

// The same seed and the same steps give the same world.
std::vector<Vec2> simulate(uint64_t seed) {
  Director& d = Director::get();
  // Reset and seed come before the first random draw, so nothing from an earlier run can influence
  // this one.
  d.reset();
  random().setSeed(seed);
  auto scene = Scene::create();
  d.runWithScene(scene.get());
  std::vector<Ref<Node>> nodes;
  for (int i = 0; i < 20; ++i) {
    auto n = Node::create();
    scene->addChild(n.get());
    nodes.push_back(n);
    n->schedule(
        [raw = n.get()](float) {
          // The raw pointer avoids a cycle in which the node's own timer would keep it alive. C++
          // leaves the order of the random draws within these arguments open, but both compared
          // runs use the same compiled code, so they agree.
          raw->runAction(JumpBy::create(random().real(0.1f, 0.6f), {random().real(-50, 50), 0}, 20,
                                        random().intRange(1, 3)));
        },
        0.3, "brain");
  }
  // Ten seconds, about 33 timer rounds per node. Jumps last up to 0.6 s and start every 0.3 s, so
  // they overlap and a difference in order would show in the positions.
  for (int i = 0; i < 600; ++i) d.step();
  std::vector<Vec2> out;
  for (auto& n : nodes) out.push_back(n->getPosition());
  d.reset();
  return out;
}

TEST_F(DirectorTest, SameSeedSameWorldStepForStep) {
  const auto a = simulate(42);
  const auto b = simulate(42);
  const auto c = simulate(43);
  EXPECT_EQ(a, b);
  // A different seed must change the result; otherwise equal runs would prove nothing about the
  // random source.
  EXPECT_NE(a, c);
}

TEST(FixedStepClockTest, TurnsRealTimeIntoWholeSteps) {
  // Steps of 1/60 s, with at most five handed out per call.
  FixedStepClock clock(1.0 / 60.0, 5);
  EXPECT_EQ(clock.advance(0.05), 3);
  // 0.01 s is only 0.6 of a step. It is kept, so the next 0.01 s completes one step and leaves
  // about 0.003 s over.
  EXPECT_EQ(clock.advance(0.01), 0);
  EXPECT_EQ(clock.advance(0.01), 1);  // 0.02 s accumulated
  EXPECT_EQ(clock.advance(10.0), 5);  // a stall runs at most five steps
  EXPECT_LE(clock.advance(0), 1);     // and the rest of the stall is dropped
  // Time running backwards yields no steps, not a negative count.
  EXPECT_EQ(clock.advance(-1), 0);
}

}  // namespace
}  // namespace eng::test

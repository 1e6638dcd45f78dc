/*
 * Runs actions on nodes of a live scene and checks what they leave behind after a chosen number of
 * fixed 1/60 s steps. The fixture resets the shared Director and starts an empty scene, a test
 * attaches actions to nodes, and steps() drives them; nothing moves between steps, so results can
 * be stated per step. A table of cases checks single values at chosen times. The tests after it
 * cover firing times, overlapping moves, stopping and removing from inside callbacks, and actions
 * that reach their target through an interface.
 */
#include "engine/core/action.h"

#include <gtest/gtest.h>

#include <functional>

#include "core_fixture.h"
#include "engine/core/actions.h"

namespace eng::test {
namespace {

using ActionTest = CoreTest;

// --- each action's value at chosen times ------------------------------------------------

struct ValueCase {
  const char* name;
  // A factory and not a finished action: the table is built when the tests are registered, before
  // a fixture has set up the Director, and each run needs an action of its own.
  std::function<Ref<Action>()> make;
  // Reduces the node to the one number under test, so positions, colours and even a yes/no
  // question fit the same table.
  std::function<float(const Node&)> read;
  int frames;  // steps taken before reading
  float expected;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter; otherwise it would
// dump the struct's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

class ActionValueTest : public CoreTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ActionValueTest, HasTheExpectedValueAfterWholeSteps) {
  const ValueCase& c = GetParam();
  // Cases count from this start: position (100, 100), and the node's default scale, colour and
  // opacity.
  auto n = addNode({100, 100});
  n->setContentSize({10, 10});
  n->runAction(c.make());
  steps(c.frames);
  EXPECT_NEAR(c.read(*n), c.expected, 1e-3) << c.name;
}

float X(const Node& n) {
  return n.getPositionX();
}
float Y(const Node& n) {
  return n.getPositionY();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionValueTest,
    ::testing::Values(
        ValueCase{"move by half way",
                  [] {
                    // 30 of 60 steps give half of 60, so x is 100 + 30 = 130.
                    return MoveBy::create(1, {60, 0});
                  },
                  X, 30, 130},
        ValueCase{"move by done",
                  [] {
                    // Read 30 steps after the end: the move must stop at 160 and not run on.
                    return MoveBy::create(1, {60, 0});
                  },
                  X, 90, 160},
        ValueCase{"move to half way",
                  [] {
                    // 0.5 s is 30 steps; after 15, y is half way from 100 to 0.
                    return MoveTo::create(0.5, {0, 0});
                  },
                  Y, 15, 50},
        ValueCase{"jump by apex",
                  [] {
                    // The jump's height peaks half way, at 100 + 40, and is back to nothing at the
                    // end, as the next case checks.
                    return JumpBy::create(1, {60, 0}, 40, 1);
                  },
                  Y, 30, 140},
        ValueCase{"jump by lands",
                  [] {
                    return JumpBy::create(1, {60, 0}, 40, 1);
                  },
                  Y, 60, 100},
        ValueCase{"two jumps, first landing",
                  [] {
                    // Two jumps share the second, so each takes 30 steps and the node is on the
                    // ground at step 30.
                    return JumpBy::create(1, {0, 0}, 40, 2);
                  },
                  Y, 30, 100},
        ValueCase{"jump to end",
                  [] {
                    // The end point is absolute: y is 20 whatever the height and number of jumps.
                    return JumpTo::create(1, {10, 20}, 40, 3);
                  },
                  Y, 60, 20},
        ValueCase{"scale to", [] { return ScaleTo::create(1, 3); },
                  [](const Node& n) { return n.getScaleX(); }, 30, 2},
        ValueCase{"scale by", [] { return ScaleBy::create(1, 0.5f, 4); },
                  [](const Node& n) { return n.getScaleY(); }, 60, 4},
        ValueCase{"rotate by", [] { return RotateBy::create(1, 720); },
                  [](const Node& n) { return n.getRotation(); }, 15, 180},
        ValueCase{"fade out", [] { return FadeOut::create(1); },
                  [](const Node& n) { return float(n.getOpacity()); }, 30, 128},
        ValueCase{"fade to", [] { return FadeTo::create(0.5, 55); },
                  [](const Node& n) { return float(n.getOpacity()); }, 60, 55},
        ValueCase{"tint by red", [] { return TintBy::create(1, 0, -255, -255); },
                  [](const Node& n) { return float(n.getColor().g); }, 30, 128},
        ValueCase{"tint to",
                  [] {
                    return TintTo::create(1, Color3B{255, 0, 0});
                  },
                  [](const Node& n) { return float(n.getColor().b); }, 60, 0},
        ValueCase{"skew by", [] { return SkewBy::create(5, 10, 0); },
                  [](const Node& n) { return n.getSkewX(); }, 150, 5},
        ValueCase{"ease in half way",
                  [] {
                    // Rate 2 squares the progress: 0.5 becomes 0.25, so x is 100 + 25.
                    return EaseIn::create(MoveBy::create(1, {100, 0}), 2);
                  },
                  X, 30, 125},
        ValueCase{"back-in pulls back",
                  [] {
                    // The exact overshoot is left open: the reader only answers whether x has
                    // dropped below its start of 100, although the target lies at 200.
                    return EaseBackIn::create(MoveTo::create(1, {200, 100}));
                  },
                  [](const Node& n) { return n.getPositionX() < 100 ? 1.0f : 0.0f; }, 12, 1},
        ValueCase{"reverse of move by",
                  [] {
                    // The reversed move subtracts the same offset: 100 - 60 = 40.
                    return MoveBy::create(1, {60, 10})->reverse();
                  },
                  X, 60, 40},
        ValueCase{"sequence carries leftover time",
                  [] {
                    // The first move ends at step 15, so at step 30 the second is half done: 100 +
                    // 30. Time lost at the switch would show as a smaller y.
                    return Sequence::create(
                        {MoveBy::create(0.25, {30, 0}), MoveBy::create(0.5, {0, 60})});
                  },
                  Y, 30, 130},
        ValueCase{
            "spawn lasts for the longest",
            [] {
              // Both children add their offsets, 20 + 40, and the longer one must still finish
              // after the shorter has ended.
              return Spawn::create({MoveBy::create(0.5, {20, 0}), MoveBy::create(1, {40, 0})});
            },
            X, 60, 160},
        ValueCase{"repeat three moves",
                  [] {
                    // Three rounds of 15 steps end at step 45; the remaining 75 steps must add
                    // nothing.
                    return Repeat::create(MoveBy::create(0.25, {10, 0}), 3);
                  },
                  X, 120, 130},
        ValueCase{"repeat forever keeps going",
                  [] {
                    // 150 steps are 2.5 s, five rounds of 10 each.
                    return RepeatForever::create(MoveBy::create(0.5, {10, 0}));
                  },
                  X, 150, 150}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must
      // differ within the suite. "two jumps, first landing" becomes two_jumps__first_landing. The
      // cast matters because isalnum is undefined for negative char values.
      std::string s = info.param.name;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// --- timing on the fixed step -----------------------------------------------------------

TEST_F(ActionTest, DelayThenCallbackFiresOnTheFirstStepAtOrAfterTheDelay) {
  // The expected frame is the delay in steps rounded up, but at least 1: 0.02 s is 1.2 steps, so
  // it fires on step 2. 1/3 s must give 20, not 21, despite rounding error.
  const struct {
    double delay;
    uint64_t frame;
  } cases[] = {{0.5, 30}, {0.0, 1}, {0.01, 1}, {0.02, 2}, {1.0 / 3.0, 20}, {2.0, 120}};
  for (const auto& c : cases) {
    // Resets the Director for each case so that its frame count starts again from zero; firedAt
    // could not be compared with the table otherwise.
    SetUp();
    auto n = addNode();
    uint64_t firedAt = 0;
    n->runAction(Sequence::create({DelayTime::create(c.delay), CallFunc::create([&] {
                                     firedAt = Director::get().getFrame();
                                   })}));
    // Longer than the longest delay, 120 steps. A callback that did not run would leave firedAt at
    // 0.
    steps(200);
    EXPECT_EQ(firedAt, c.frame) << "delay " << c.delay;
  }
}

TEST_F(ActionTest, ElapsedTimeCarriesAcrossManyShortStepsWithoutDrift) {
  auto n = addNode();
  int calls = 0;
  std::vector<Ref<Action>> parts;
  // 100 delays of 0.05 s (three steps each) add up to exactly 300 steps.
  auto tick = CallFunc::create([&] { ++calls; });
  n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.05), tick}), 100));
  // One step short of the full 300, so a firing that came early would already show as a hundredth
  // call.
  steps(299);
  EXPECT_EQ(calls, 99);
  steps(1);
  EXPECT_EQ(calls, 100);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionRunDuringAStepChangesNothingUntilTheNext) {
  auto n = addNode({0, 0});
  // Even a move of zero duration has to wait for the next step, so an action list may grow during
  // a step without changing that step's result.
  n->runAction(CallFunc::create([n] { n->runAction(MoveTo::create(0, {50, 0})); }));
  steps(1);
  EXPECT_FLOAT_EQ(n->getPositionX(), 0);  // started in step 1, first change in step 2
  steps(1);
  EXPECT_FLOAT_EQ(n->getPositionX(), 50);
}

TEST_F(ActionTest, IncrementalMovesAddUp) {
  auto n = addNode({0, 0});
  n->runAction(MoveBy::create(1, {60, 0}));
  steps(30);
  n->runAction(MoveBy::create(1, {60, 0}));  // overlaps the first
  n->runAction(JumpBy::create(0.5, {0, 0}, 20, 1));
  steps(30);
  // Moves must add their share of each step to the current position, not write start plus
  // progress, or this push would be lost. The total is 60 + 60 + 5 = 125; the jump adds no net
  // offset.
  n->setPosition(n->getPosition() + Vec2{5, 0});  // a push from outside
  steps(30);
  EXPECT_NEAR(n->getPositionX(), 125, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
}

// --- stopping and tags ------------------------------------------------------------------

TEST_F(ActionTest, StopByTagLeavesTheOthersRunning) {
  auto n = addNode({0, 0});
  auto idle = RepeatForever::create(DelayTime::create(0.1));
  idle->setTag(76787);
  auto move = MoveBy::create(1, {60, 0});
  move->setTag(87873);
  n->runAction(idle);
  n->runAction(move);
  n->runAction(ScaleTo::create(1, 2));
  EXPECT_EQ(n->getActionByTag(87873), move.get());
  steps(30);
  // The move is stopped at half of its 60, so x must still be 30 after the later steps. The idle
  // loop and the scaling are the two actions left.
  n->stopActionByTag(87873);
  EXPECT_EQ(n->getActionByTag(87873), nullptr);
  EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
  steps(30);
  EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
  EXPECT_FLOAT_EQ(n->getScaleX(), 2);
  EXPECT_NE(n->getActionByTag(76787), nullptr);
}

TEST_F(ActionTest, CallbackStoppingItsOwnSequenceEndsItThere) {
  auto n = addNode({0, 0});
  int after = 0;
  // The way every move ends: an idle function that stops all actions of the node.
  n->runAction(Sequence::create({DelayTime::create(0.1), CallFuncN::create([](Node* self) {
                                   // The order matters: stopping first clears the running
                                   // sequence, and the move started afterwards survives. The other
                                   // way round, the new move would be stopped too. The last
                                   // callback must not run, as its sequence has ended.
                                   self->stopAllActions();
                                   self->runAction(MoveBy::create(0.1, {10, 0}));
                                 }),
                                 CallFunc::create([&] { ++after; })}));
  steps(30);
  EXPECT_EQ(after, 0);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfAndRemovalInsideCallbacksAreSafe) {
  auto parent = addNode();
  int calls = 0;
  Node* weak = nullptr;
  {
    // The inner block drops the test's own references, so removal from the parent can really free
    // the nodes while their actions are being walked.
    auto n = Node::create();
    weak = n.get();
    parent->addChild(n.get());
    // Due at step 6, but the sibling's callback at step 3 removes this node first. Its later
    // callback must therefore stay silent.
    n->runAction(Sequence::create(
        {DelayTime::create(0.1), RemoveSelf::create(), CallFunc::create([&] { ++calls; })}));
    auto sibling = Node::create();
    parent->addChild(sibling.get());
    // A sibling's callback removes every child, itself included, in mid-walk.
    sibling->runAction(Sequence::create({DelayTime::create(0.05), CallFuncN::create([](Node* s) {
                                           s->getParent()->removeAllChildren();
                                         })}));
  }
  // Two steps are still before the removal at step 3, which shows that both children were there.
  steps(2);
  EXPECT_EQ(parent->getChildrenCount(), 2u);
  steps(10);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_EQ(calls, 0);
  (void)weak;  // freed by now; AddressSanitizer catches any later use
  // No removed node may stay registered with the action manager.
  EXPECT_EQ(Director::get().getActionManager().targetCount(), 0u);
}

TEST_F(ActionTest, CallbacksReceiveTheirNodeAndData) {
  auto n = addNode();
  int payload = 7;
  Node* seen = nullptr;
  void* data = nullptr;
  // The data pointer is handed through untouched; payload lives on this stack frame and outlasts
  // the one step in which the call runs.
  n->runAction(CallFuncND::create(
      [&](Node* who, void* d) {
        seen = who;
        data = d;
      },
      &payload));
  steps(1);
  EXPECT_EQ(seen, n.get());
  EXPECT_EQ(data, &payload);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
  auto n = addNode();
  // Four blinks in a second make eight phases of 7.5 steps, hidden first. Readings at steps 7, 14
  // up to 56 each fall in a new phase; the last phase runs from 52.5 to 60.
  n->runAction(Blink::create(1, 4));
  std::vector<bool> seen;
  for (int i = 0; i < 8; ++i) {
    steps(7);  // 7/60 s into each eighth of the second
    seen.push_back(n->isVisible());
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true, false, true}));
  steps(10);
  EXPECT_TRUE(n->isVisible());
}

TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerStep) {
  auto n = addNode();
  int calls = 0;
  // An instant takes no time, so repeating it until the step's time is used up would never end.
  // One run per step is the rule.
  n->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
  steps(5);
  EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, FollowKeepsTheFollowedNodeAtAFixedWindowPoint) {
  auto layer = Layer::create();
  scene->addChild(layer.get());
  auto camera = Node::create();
  layer->addChild(camera.get());
  camera->setPosition(300, 200);
  // The action runs on the layer and shifts it against the camera node, to hold that node at (544,
  // 270) in the 1280 by 720 window.
  layer->runAction(Follow::create(camera.get(), {0.425f, 0.375f}));
  camera->runAction(MoveBy::create(1, {600, 0}));
  for (int i = 0; i < 3; ++i) {
    steps(20);
    const Vec2 onScreen = camera->convertToWorldSpace({0, 0});
    // The camera moves 600 / 60 = 10 units a step and the layer may trail it by one step, hence
    // 11. Its y stays constant, so that check can be tight.
    EXPECT_NEAR(onScreen.x, 1280 * 0.425f, 11);  // within one step's camera motion
    EXPECT_NEAR(onScreen.y, 720 * 0.375f, 1e-3);
  }
}

TEST_F(ActionTest, ProgressToDrivesAPercentageTargetFromTheNextStep) {
  // The action sees its target through PercentageTarget, so a node becomes usable by also deriving
  // from that interface.
  struct Bar : Node, PercentageTarget {
    float percent = 100;
    float getPercentage() const override { return percent; }
    void setPercentage(float p) override { percent = p; }
  };
  auto bar = makeRef<Bar>();
  scene->addChild(bar.get());
  bar->runAction(ProgressTo::create(0, 40));
  EXPECT_FLOAT_EQ(bar->percent, 100);  // still the old value until the next step
  steps(1);
  EXPECT_FLOAT_EQ(bar->percent, 40);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelay) {
  struct Frame : RefCounted {
    int id;
    explicit Frame(int i) : id(i) {}
  };
  struct Picture : Node, FrameTarget {
    Ref<RefCounted> frame;
    void setAnimationFrame(RefCounted* f) override { frame = f; }
    Ref<RefCounted> getAnimationFrame() const override { return frame; }
    // The downcast holds because this test puts only Frame objects in the picture; -1 stands for
    // no frame.
    int shown() const { return frame ? static_cast<Frame*>(frame.get())->id : -1; }
  };
  std::vector<Ref<RefCounted>> frames;
  for (int i = 0; i < 4; ++i) frames.emplace_back(makeRef<Frame>(i));
  auto animation = Animation::create(frames, 0.1f);
  animation->setRestoreOriginalFrame(true);
  auto animate = Animate::create(animation);
  EXPECT_NEAR(animate->getDuration(), 0.4, 1e-6);

  auto pic = makeRef<Picture>();
  // Set before the action runs, so that there is an original frame, 99, to restore.
  pic->frame = makeRef<Frame>(99);
  scene->addChild(pic.get());
  pic->runAction(animate);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    // Six steps are 0.1 s, exactly one frame's delay, so each reading falls on a change: the first
    // already shows frame 1, and the fourth, at step 24, comes after the end.
    steps(6);
    seen.push_back(pic->shown());
  }
  // Frame k shows from 0.1 k s; at the end the original frame comes back.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 99}));
}

}  // namespace
}  // namespace eng::test

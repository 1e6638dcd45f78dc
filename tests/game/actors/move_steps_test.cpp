// Street limits and the geometry of walking steps, jumps and running steps,
// checked as plain functions on a street with an offset visible origin (so a
// rule that forgets the origin shows up).
#include "game/actors/move_steps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/actions.h"

namespace zorvane::moves {
namespace {

// The two coordinates differ, so a limit built from the wrong axis of the origin gives a wrong
// number too.
constexpr eng::Vec2 kOrigin{10, 20};
constexpr eng::Size kVisible{1280, 720};
constexpr eng::Size kBox{100, 200};  // a fighter's on-screen box: bw 100, bh 200

Street level1() {
  return streetFor(1, kOrigin, kVisible);
}

// Two left limits exist for different jobs. A step may start only while the box is right of
// stepLeft (0.08 * 1280 + 10 = 112.4), but its end may reach reachLeft (0.05 * 1280 + 10 = 74).
// The top is 0.7 * 720 + 20 = 524 and the bottom is the origin's own 20.
TEST(StreetLimits, FollowTheLevelAndTheVisibleOrigin) {
  const Street s = level1();
  EXPECT_FLOAT_EQ(s.right, 1.5f * 1280 + 10);
  EXPECT_FLOAT_EQ(s.stepLeft, 0.08f * 1280 + 10);
  EXPECT_FLOAT_EQ(s.reachLeft, 0.05f * 1280 + 10);
  EXPECT_FLOAT_EQ(s.top, 0.7f * 720 + 20);
  EXPECT_FLOAT_EQ(s.bottom, 20);
  // Of the limits, the right one is tried at a second level: level 1 gives 1.5 widths and level 5
  // gives 5.5, so here 5.5 * 1280 + 10 = 7050.
  EXPECT_FLOAT_EQ(streetFor(5, kOrigin, kVisible).right, 5.5f * 1280 + 10);
}

// The box edge facing the step is compared with the limit, and touching it already refuses. At x
// 1879 the right edge is 1929 and the step may start; at 1880 it is 1930 and may not. To the left,
// 163 - 50 = 113 passes 112.4 while 162 - 50 = 112 does not. Positions far beyond a limit are
// refused as well.
TEST(StepGeometry, StepStartsOnlyInsideTheStreet) {
  // Right limit 1930, step-left limit 112.4, top 524, bottom 20; half a box is 50 wide, 100 high.
  struct Case {
    Step dir;
    eng::Vec2 at;
    bool allowed;
  } cases[] = {
      {Step::Right, {1879, 300}, true},  {Step::Right, {1880, 300}, false},
      {Step::Right, {2000, 300}, false}, {Step::Left, {163, 300}, true},
      {Step::Left, {162, 300}, false},   {Step::Left, {40, 300}, false},
      {Step::Up, {500, 423}, true},      {Step::Up, {500, 424}, false},
      {Step::Down, {500, 121}, true},    {Step::Down, {500, 120}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << int(c.dir) << " at " << c.at.x << "," << c.at.y);
    EXPECT_EQ(stepAllowed(c.dir, level1(), {c.at, kBox}), c.allowed);
  }
}

// The limit holds the position here, not the box edge, so a clamped step ends with the fighter's
// middle on the line: from 1810 a full 160 would reach 1970, so 120 is left. stepOffset does not
// repeat the start check: 1910 is refused by stepAllowed, yet it still yields 20. Near the bottom
// the rule can lengthen a step: from 110 the usual 80 would stop at 30, but the result is 90, down
// to 20, and the sideways part grows from 10 to 20.
TEST(StepGeometry, StepLengthsAndLimits) {
  struct Case {
    const char* what;
    Step dir;
    eng::Vec2 at;
    bool turned;
    eng::Vec2 offset;
  } cases[] = {
      {"right, full step of 1.6 box widths", Step::Right, {500, 300}, false, {160, 0}},
      {"right, first step after turning is a third", Step::Right, {500, 300}, true, {160.f / 3, 0}},
      {"right, a step crossing the limit ends on it", Step::Right, {1810, 300}, false, {120, 0}},
      {"right, close to the limit", Step::Right, {1870, 300}, false, {60, 0}},
      {"right, turned close to the limit", Step::Right, {1910, 300}, true, {20, 0}},
      {"left, full step", Step::Left, {500, 300}, false, {-160, 0}},
      {"left, turned", Step::Left, {500, 300}, true, {-160.f / 3, 0}},
      {"left, never past 5 % of the width", Step::Left, {150, 300}, false, {-76, 0}},
      {"up, box width up and a little box height aside", Step::Up, {500, 300}, false, {10, 80}},
      {"up, near the top stops on it", Step::Up, {500, 450}, false, {20, 74}},
      {"down, towards the viewer", Step::Down, {500, 300}, false, {-10, -80}},
      {"down, near the bottom stops on it", Step::Down, {500, 110}, false, {-20, -90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The offset is compared with a tolerance because a third of 160 has no exact float value.
    const eng::Vec2 o = stepOffset(c.dir, level1(), {c.at, kBox}, c.turned);
    EXPECT_NEAR(o.x, c.offset.x, 1e-3);
    EXPECT_NEAR(o.y, c.offset.y, 1e-3);
  }
}

// turnFor both sets the node's facing and returns whether that changed it. Left and Down face
// left, Right and Up face right.
TEST(StepGeometry, TurningFacesTheStepAndReportsATurnOnce) {
  // One node serves all the cases, so their order matters: each starts with the facing the one
  // before it left. Up reports a turn only because Left came first, and the Right after it reports
  // none.
  auto n = eng::Node::create();
  struct Case {
    Step dir;
    bool facesLeft, turned;
  } cases[] = {{Step::Left, true, true},    {Step::Left, true, false}, {Step::Up, false, true},
               {Step::Right, false, false}, {Step::Down, true, true},  {Step::Right, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.dir));
    EXPECT_EQ(turnFor(c.dir, *n), c.turned);
    EXPECT_EQ(n->isFlippedX(), c.facesLeft);
  }
}

// Where a node ends after running `action` to its end.
eng::Vec2 endOf(eng::Ref<eng::Action> action, eng::Vec2 from, float* peak = nullptr) {
  // The action is driven by hand in sixtieths of a second, without the director, and the local
  // node has to outlive it.
  auto n = eng::Node::create();
  n->setPosition(from);
  action->start(n.get());
  // Starting from the take-off height means a path that never rises reports that height as its
  // peak.
  float top = from.y;
  while (!action->step(1.0 / 60)) top = std::max(top, n->getPositionY());
  if (peak) *peak = top;
  return n->getPosition();
}

// A landing spot on the limit still counts as room: 1630 + 300 = 1930 keeps the single arc. From
// 1800 the landing would be 2100, so the plan splits into two halves that end on 1930. To the
// left, 200 - 300 = -100 is cut to 74.
TEST(JumpGeometry, ArcOrTwoHalvesEndingOnTheLimit) {
  // Right limit 1930, reach-left limit 74; distance 300, height 216.
  struct Case {
    const char* what;
    float x;
    bool facingLeft;
    bool singleArc;
    float endX;
  } cases[] = {
      {"right, room for the arc", 1000, false, true, 1300},
      {"right, landing exactly on the limit still arcs", 1630, false, true, 1930},
      {"right, shortened to the limit", 1800, false, false, 1930},
      {"left, room for the arc", 1000, true, true, 700},
      {"left, landing exactly on the reach limit", 374, true, true, 74},
      {"left, shortened to the reach limit", 200, true, false, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JumpPlan plan = planJump(level1(), {{c.x, 300}, kBox}, c.facingLeft, 300, 216);
    EXPECT_EQ(plan.singleArc, c.singleArc);
    float peak = 0;
    const eng::Vec2 end = endOf(jumpMovement(plan, 0.5), {c.x, 300}, &peak);
    EXPECT_NEAR(end.x, c.endX, 1e-2);
    EXPECT_NEAR(end.y, 300, 1e-2);
    // The peak is sampled once a frame, hence the wide tolerance around 300 + 216 = 516.
    EXPECT_NEAR(peak, 516, 1.0) << "the jump rises by its height";
  }
}

// Each axis is judged alone, and a part that would leave is dropped, not shortened: from y 300 a
// rise of 250 would reach 550, past 524, so it becomes 0 and not 224, while x keeps its 100.
// Outside the street the direction decides: from y -198 a rise of 40 still ends outside at -158
// but is kept.
TEST(RunGeometry, PartsLeavingTheStreetBecomeZeroAndPartsComingBackStay) {
  struct Case {
    eng::Vec2 at, step, limited;
  } cases[] = {
      {{500, 300}, {100, 50}, {100, 50}},
      {{500, 300}, {100, 250}, {100, 0}},
      {{500, 300}, {-100, -290}, {-100, 0}},
      {{100, 300}, {-30, 10}, {0, 10}},
      {{1900, 300}, {40, -10}, {0, -10}},
      {{1900, 500}, {40, 40}, {0, 0}},
      // Shoved off the street: parts that lead back stay, the others go.
      {{900, -198}, {50, 40}, {50, 40}},
      {{900, -198}, {50, -40}, {50, 0}},
      {{900, 560}, {10, -30}, {10, -30}},
      {{900, 560}, {10, 30}, {10, 0}},
      {{1990, 300}, {-40, 10}, {-40, 10}},
      {{1990, 300}, {40, 10}, {0, 10}},
      {{20, 300}, {30, 0}, {30, 0}},
      {{20, 300}, {-30, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    const eng::Vec2 got = limitRunStep(level1(), {c.at, kBox}, c.step);
    // Exact comparison works because a part comes back either untouched or as zero.
    EXPECT_EQ(got, c.limited) << c.at.x << "," << c.at.y << " by " << c.step.x << "," << c.step.y;
  }
}

}  // namespace
}  // namespace zorvane::moves

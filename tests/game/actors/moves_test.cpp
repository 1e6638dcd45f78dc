// Player 1's moves on a live headless fight: walking steps and their limits,
// the idle function's flag table, strike windows, refused double taps,
// jumps and their after-images, kick trails and the sounds of each move.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/sound_engine.h"
#include "engine/media/particle_system.h"
#include "game/actors/move_steps.h"
#include "tests/game/fight/still_fight_fixture.h"

namespace zorvane::testing {
namespace {

using Move = void (EndlessFightScene::*)(eng::Node*);
using PlayerMoves = StillFightFixture;

// The count runs over everything recorded since the last clearCalls, so a test that makes several
// moves without clearing sees the sum.
int effectCount(const char* path) {
  return eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, path);
}

// These three globals describe player 1 alone. A failure in here is reported at the helper's own
// lines, so callers that loop over cases need SCOPED_TRACE to show which one failed.
void expectFlags(bool idle, bool walking, bool jumping) {
  EXPECT_EQ(fighterIdleEndless, idle);
  EXPECT_EQ(walkingEndless, walking);
  EXPECT_EQ(fighterJumpingEndless, jumping);
}

// The flags change inside the call, before the clock moves. The offset is complete when the
// animation ends, and the flags return to idle a sixth of its length later. For a 0.6 s walk that
// is step 36 and step 42. Up and down keep their full length even when they turn the fighter; only
// the sideways steps shrink to a third.
TEST_F(PlayerMoves, WalkingStepMovesForOneCycleThenStandsIdle) {
  const eng::Size b = boxOf(p1);
  // This is the full sideways step, measured on the fighter's real box; the cases that turn first
  // use a third of it.
  const float s = 1.6f * b.width;
  struct Case {
    const char* what;
    Move move;
    bool startsFacingLeft;
    eng::Vec2 offset;
    bool endsFacingLeft;
  } cases[] = {
      {"walk right", &EndlessFightScene::makeFighterWalk, false, {s, 0}, false},
      {"walk right after turning", &EndlessFightScene::makeFighterWalk, true, {s / 3, 0}, false},
      {"walk back after turning",
       &EndlessFightScene::makeFighterWalkReverse,
       false,
       {-s / 3, 0},
       true},
      {"walk back", &EndlessFightScene::makeFighterWalkReverse, true, {-s, 0}, true},
      {"up", &EndlessFightScene::makeFighterUp, true, {0.05f * b.height, 0.8f * b.width}, false},
      {"down",
       &EndlessFightScene::makeFighterDown,
       false,
       {-0.05f * b.height, -0.8f * b.width},
       true},
  };
  const double d = durationOf(p1, "walk");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const eng::Vec2 start{640, 300};
    // Resetting position, facing and flags makes the cases independent. The starting facing
    // matters, since it decides whether the step counts as a turn.
    standAt(p1, start, c.startsFacingLeft);
    std::invoke(c.move, layer, p1);
    expectFlags(false, true, false);
    EXPECT_EQ(p1->isFlippedX(), c.endsFacingLeft);
    steps(2);
    EXPECT_EQ(showing(p1), "walk");
    steps(frameOf(d) - 2);
    EXPECT_NEAR(p1->getPositionX(), start.x + c.offset.x, 1e-2);
    EXPECT_NEAR(p1->getPositionY(), start.y + c.offset.y, 1e-2);
    // The distance is already covered at this point; what remains is the pause before the idle
    // function runs.
    steps(frameOf(withPause(d)) - frameOf(d));
    expectFlags(true, false, false);
    steps(1);
    EXPECT_EQ(showing(p1), "idle");
    // Half a second more would reveal a walk cycle that repeats and carries the fighter on.
    steps(30);
    EXPECT_NEAR(p1->getPositionX(), start.x + c.offset.x, 1e-2) << "a step moves once";
  }
}

TEST_F(PlayerMoves, StepsStopAtTheStreetLimits) {
  const eng::Size b = boxOf(p1);
  const auto street = moves::streetNow();  // level 1 on a 1280 x 720 screen at the origin
  // With the edge exactly on the limit, float rounding could decide the outcome; this small shift
  // puts it clearly past.
  const float e = 0.01f;                   // just inside the refused side of each limit
  struct Case {
    const char* what;
    Move move;
    eng::Vec2 start;
    bool facingLeft;
    eng::Vec2 end;  // == start: refused
  } cases[] = {
      {"right, at the limit: refused",
       &EndlessFightScene::makeFighterWalk,
       {street.right - 0.5f * b.width + e, 300},
       false,
       {street.right - 0.5f * b.width + e, 300}},
      {"right, crossing the limit: ends on it",
       &EndlessFightScene::makeFighterWalk,
       {street.right - 1.2f * b.width, 300},
       false,
       {street.right, 300}},
      {"back, at 8 % of the width: refused",
       &EndlessFightScene::makeFighterWalkReverse,
       {street.stepLeft + 0.5f * b.width - e, 300},
       true,
       {street.stepLeft + 0.5f * b.width - e, 300}},
      {"back, never past 5 % of the width",
       &EndlessFightScene::makeFighterWalkReverse,
       {street.reachLeft + 1.2f * b.width, 300},
       true,
       {street.reachLeft, 300}},
      {"up, at the top: refused",
       &EndlessFightScene::makeFighterUp,
       {640, street.top - 0.5f * b.height + e},
       false,
       {640, street.top - 0.5f * b.height + e}},
      {"up, never above the top",
       &EndlessFightScene::makeFighterUp,
       {640, street.top - 0.9f * b.width},
       false,
       {640 + 0.1f * b.height, street.top}},
      {"down, at the bottom: refused",
       &EndlessFightScene::makeFighterDown,
       {640, 0.5f * b.height - e},
       true,
       {640, 0.5f * b.height - e}},
      {"down, never below the bottom",
       &EndlessFightScene::makeFighterDown,
       {640, 0.9f * b.width},
       true,
       {640 - 0.1f * b.height, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standAt(p1, c.start, c.facingLeft);
    std::invoke(c.move, layer, p1);
    // A refused case repeats the same expression for start and end, so exact equality is reliable
    // here.
    const bool refused = c.end == c.start;
    expectFlags(refused, !refused, false);
    // Thirty steps have to outlast the walk's movement; a walk animation longer than half a second
    // would need more.
    steps(30);
    EXPECT_NEAR(p1->getPositionX(), c.end.x, 1e-2);
    EXPECT_NEAR(p1->getPositionY(), c.end.y, 1e-2);
  }
}

// Drives held directions as the walking loop does: a new step whenever player 1 is free.
void holdDirections(EndlessFightScene* layer, eng::Node* p1, int frames) {
  // The flags are read before the clock steps, so a fighter that becomes free during one frame
  // starts its next step in the following one. The loop reads the globals that hold the
  // directions, which the test must set itself.
  for (int i = 0; i < frames; ++i) {
    if (fighterIdleEndless && !walkingEndless) {
      if (rightEndless) layer->makeFighterWalk(p1);
      if (leftEndless) layer->makeFighterWalkReverse(p1);
    }
    eng::Director::get().step();
  }
}

// The fighter starts three box widths from the limit. The first step covers 1.6, leaving 1.4; the
// second is cut to that 1.4 and ends on the limit. There half the box is already past it, so
// further steps are refused although right is still held.
TEST_F(PlayerMoves, HeldRightStopsOnTheLimitAndStandsThere) {
  const float right = moves::streetNow().right;
  // The pause belongs to the cycle, because the next step cannot start until the idle function has
  // run.
  const int cycle = frameOf(withPause(durationOf(p1, "walk")));
  standAt(p1, {right - 3 * boxOf(p1).width, 300});
  rightEndless = true;
  // Two cycles reach the limit, so the third would show any movement past it.
  holdDirections(layer, p1, 3 * cycle);
  EXPECT_NEAR(p1->getPositionX(), right, 1e-2);
  // The cycle that reached the limit repeats once in place; the idle function
  // at its end finds no step running and shows the idle animation.
  holdDirections(layer, p1, 2 * cycle);
  EXPECT_NEAR(p1->getPositionX(), right, 1e-2);
  EXPECT_EQ(showing(p1), "idle");
  expectFlags(true, false, false);
}

// The flags end up the same in every row; what differs is the animation. A walk with left or right
// held keeps its running cycle, while up alone, no walk, or a jump gives way to the idle
// animation.
TEST_F(PlayerMoves, IdleFlagTable) {
  struct Case {
    const char* what;
    bool walking, jumping, left, right, up;
    bool keepsWalkCycle;
  } cases[] = {
      {"walking, right held", true, false, false, true, false, true},
      {"walking, left held", true, false, true, false, false, true},
      {"walking, only up held", true, false, false, false, true, false},
      {"right held but not walking", false, false, false, true, false, false},
      {"after a jump", false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standAt(p1, {640, 300});
    // A real walk is started first, so there is a cycle to keep or replace; the flags are then
    // overwritten with the state to test.
    layer->makeFighterWalk(p1);
    steps(3);
    // Taken while the walk runs, this count shows whether the idle call added or removed an action
    // even when the picture stays the same.
    const size_t running = p1->getNumberOfRunningActions();
    walkingEndless = c.walking;
    fighterJumpingEndless = c.jumping;
    // Cleared so that the check after the call proves the idle function set it.
    fighterIdleEndless = false;
    leftEndless = c.left;
    rightEndless = c.right;
    upEndless = c.up;
    layer->makeFighterIdle(p1);
    expectFlags(true, false, false);
    steps(1);
    EXPECT_EQ(showing(p1), c.keepsWalkCycle ? "walk" : "idle");
    if (c.keepsWalkCycle) {
      EXPECT_EQ(p1->getNumberOfRunningActions(), running);
    }
  }
}

// Once the game-over flag is set, the call must leave both the flags and the running walk alone,
// which is why the fighter still counts as walking afterwards.
TEST_F(PlayerMoves, IdleDoesNothingOnceTheFightIsOver) {
  layer->makeFighterWalk(p1);
  steps(3);
  gameOverCheckEndless = true;
  layer->makeFighterIdle(p1);
  expectFlags(false, true, false);
  steps(1);
  EXPECT_EQ(showing(p1), "walk");
}

// The box opens at half the animation and closes at its end, and the idle flag returns a sixth
// later. For a 0.5 s strike that is step 15, step 30 and step 35. Each change is checked on the
// step before it and on the step itself, so a shift of one frame fails.
TEST_F(PlayerMoves, StrikeBoxOpensForTheSecondHalfOnly) {
  const eng::Size c = contentOf(p1);
  struct Case {
    const char* what;
    Move move;
    const char* word;
    int box;
    bool facingLeft;
    float reach;  // x in box widths beyond the content width (right) or before 0 (left)
    float height;
  } cases[] = {
      {"punch facing right", &EndlessFightScene::makeFighterPunch, "punch", node::kPunchBox, false,
       1, 0.75f},
      {"punch facing left", &EndlessFightScene::makeFighterPunch, "punch", node::kPunchBox, true, 0,
       0.75f},
      {"kick facing right", &EndlessFightScene::makeFighterKick, "kick", node::kKickBox, false, 2,
       0.70f},
      {"kick facing left", &EndlessFightScene::makeFighterKick, "kick", node::kKickBox, true, 2,
       0.70f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    standAt(p1, {640, 300}, k.facingLeft);
    eng::Node* box = p1->getChildByTag(k.box);
    ASSERT_NE(box, nullptr);
    const double d = durationOf(p1, k.word);
    // The box is a child of the fighter, so its width and position are in the fighter's own units,
    // where the picture runs from 0 to the content width.
    const float hbw = box->getBoundingBox().size.width;
    auto isOpen = [&] {
      // Being seen and being able to hit must change together; every query checks that they agree
      // before it reports one of them.
      EXPECT_EQ(box->isVisible(), bodyOf(box)->isEnabled());
      return box->isVisible();
    };
    std::invoke(k.move, layer, p1);
    EXPECT_EQ(fighterIdleEndless, false);
    // This is read before the clock moves, so the strike has to place its box at the start, not
    // when it opens. The punch is not symmetrical: one box width beyond the picture to the right,
    // but exactly at 0 to the left.
    EXPECT_FLOAT_EQ(box->getPositionX(), k.facingLeft ? -k.reach * hbw : c.width + k.reach * hbw);
    EXPECT_FLOAT_EQ(box->getPositionY(), k.height * c.height);
    const int opens = frameOf(d / 2), closes = frameOf(d);
    steps(opens - 1);
    EXPECT_FALSE(isOpen());
    steps(1);
    EXPECT_TRUE(isOpen());
    steps(closes - opens - 1);
    EXPECT_TRUE(isOpen());
    steps(1);
    EXPECT_FALSE(isOpen());
    steps(frameOf(withPause(d)) - closes);
    EXPECT_TRUE(fighterIdleEndless);
    steps(1);
    EXPECT_EQ(showing(p1), "idle");
  }
}

// An accepted strike or jump plays its sound at once, so the counts tell which calls got through.
// The second half repeats the strikes during a walking step.
TEST_F(PlayerMoves, BusyFighterRefusesStrikesAndDoubleTaps) {
  layer->makeFighterPunch(p1);
  steps(2);
  layer->makeFighterPunch(p1);
  layer->makeFighterKick(p1);
  layer->makeFighterJump(p1);
  layer->makeFighterWalk(p1);
  EXPECT_EQ(effectCount("sounds/punch1.mp3"), 1);
  EXPECT_EQ(effectCount("sounds/kick1.mp3"), 0);
  EXPECT_EQ(effectCount("sounds/groundrecover.wav"), 0);
  EXPECT_EQ(showing(p1), "punch");

  // The sounds are not cleared here, so the single punch counted further down is still the one
  // from the first half.
  standAt(p1, {640, 300});
  layer->makeFighterWalk(p1);
  steps(2);
  layer->makeFighterPunch(p1);
  layer->makeFighterKick(p1);
  EXPECT_EQ(effectCount("sounds/punch1.mp3"), 1) << "a strike during a walking step is ignored";
  EXPECT_EQ(effectCount("sounds/kick1.mp3"), 0);
}

TEST_F(PlayerMoves, EachMovePlaysItsSound) {
  struct Case {
    const char* name;
    Move move;
    const char* sound;
  } cases[] = {
      {"ryu", &EndlessFightScene::makeFighterPunch, "sounds/punch1.mp3"},
      {"girl", &EndlessFightScene::makeFighterPunch, "sounds/girlPunch.mp3"},
      {"krio", &EndlessFightScene::makeFighterKick, "sounds/kick1.mp3"},
      {"girl", &EndlessFightScene::makeFighterKick, "sounds/girlKick.mp3"},
      {"girl", &EndlessFightScene::makeFighterJump, "sounds/groundrecover.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.sound);
    // The node's name picks the sound: the same punch call plays one file for "ryu" and another
    // for "girl".
    p1->setName(c.name);
    standAt(p1, {640, 300});
    // Cleared after the fighter is put in place, so that only the move itself is counted.
    eng::SoundEngine::get().clearCalls();
    std::invoke(c.move, layer, p1);
    EXPECT_EQ(effectCount(c.sound), 1);
    // With the count above, this rules out a second sound beside the expected one.
    EXPECT_EQ(eng::SoundEngine::get().getCalls().size(), 1u);
    const eng::SoundCall& call = eng::SoundEngine::get().getCalls().back();
    EXPECT_FALSE(call.loop);
    EXPECT_FLOAT_EQ(call.pitch, 1);
    EXPECT_FLOAT_EQ(call.pan, 0);
    EXPECT_FLOAT_EQ(call.volume, 1);
    // Lets the move run out before the node gets its next name.
    steps(60);
  }
}

// The drawn number is a percentage of the visible width: 30 from x 640 lands at 640 + 384 = 1024.
// The two cases with 45 would travel 576 but start 100 from a limit, so they end on it. Shortening
// changes neither the height nor the duration.
TEST_F(PlayerMoves, JumpTravelsAndLandsOrStopsOnTheLimit) {
  const auto street = moves::streetNow();
  struct Case {
    const char* what;
    float x;
    bool facingLeft;
    int percent;  // the drawn jump distance, in visible widths
    float endX;
  } cases[] = {
      {"a full arc to the right", 640, false, 30, 640 + 0.3f * kW},
      {"a full arc to the left", 640, true, 15, 640 - 0.15f * kW},
      {"shortened to the right limit", street.right - 100, false, 45, street.right},
      {"shortened to 5 % of the width", street.reachLeft + 100, true, 45, street.reachLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    standAt(p1, {c.x, 300}, c.facingLeft);
    // Scripting the draw fixes the jump distance; without it the landing point would change from
    // run to run.
    eng::random().scriptInts({c.percent});
    layer->makeFighterJump(p1);
    expectFlags(false, false, true);
    const double d = durationOf(p1, "jump");
    steps(frameOf(d / 2));
    EXPECT_NEAR(p1->getPositionY(), 300 + 0.3f * kH, 1.0) << "half way up";
    // This call comes at the top of the jump and must be refused; the unchanged sound count and
    // the planned landing point both show it.
    layer->makeFighterJump(p1);
    EXPECT_EQ(effectCount("sounds/groundrecover.wav"), 1) << "no second jump in the air";
    steps(frameOf(d) - frameOf(d / 2));
    EXPECT_NEAR(p1->getPositionX(), c.endX, 1e-2);
    EXPECT_NEAR(p1->getPositionY(), 300, 1e-2);
    steps(frameOf(withPause(d)) - frameOf(d));
    expectFlags(true, false, false);
    // The sound count has to start at zero for the next case, which expects exactly one.
    eng::SoundEngine::get().clearCalls();
  }
}

// After-images on the fight layer showing one of player 1's jump frames.
std::vector<eng::Sprite*> afterImages(const EndlessFightScene* layer, const eng::Node* p1) {
  // An after-image is recognised by sharing a frame object with the cached jump animation, so a
  // count is right only while that animation holds each frame once. The pointers do not keep the
  // images alive.
  std::vector<eng::Sprite*> found;
  const eng::Animation* jump = eng::AnimationCache::get().getAnimation(p1->getName() + "jump");
  for (const auto& c : layer->getChildren())
    if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s != p1)
      for (const auto& f : jump->getFrames())
        if (f.get() == s->getSpriteFrame()) found.push_back(s);
  return found;
}

// The first image appears as the jump starts and fades for 0.3 s, and the next one takes its
// place, so one is visible at a time.
TEST_F(PlayerMoves, JumpLeavesFadingAfterImages) {
  standAt(p1, {640, 300}, true);
  layer->makeFighterJump(p1);
  steps(2);
  auto images = afterImages(layer, p1);
  ASSERT_EQ(images.size(), 1u);
  const eng::Sprite* image = images.front();
  EXPECT_EQ(image->getLocalZOrder(), 3);
  EXPECT_TRUE(image->isFlippedX());
  EXPECT_FLOAT_EQ(image->getScaleX(), p1->getScaleX());
  EXPECT_FLOAT_EQ(image->getScaleY(), p1->getScaleY());
  EXPECT_LT(image->getOpacity(), 255) << "fading out";
  // The image fetched above may be gone after these steps, so its pointer must not be used again.
  steps(frameOf(0.3));
  EXPECT_EQ(afterImages(layer, p1).size(), 1u) << "the first has gone as the second appears";
  // The extra 0.3 s lets an image made just before the landing finish its fade.
  steps(frameOf(withPause(durationOf(p1, "jump")) + 0.3));
  EXPECT_TRUE(afterImages(layer, p1).empty()) << "the repeat ends with the jump";
}

// The effect is called directly, with no jump. Opacity 200 and the left facing differ from a fresh
// sprite's values, so they can match only if they were copied.
TEST_F(PlayerMoves, AfterImageCopiesTheFighterWhereItStands) {
  auto* sprite = dynamic_cast<eng::Sprite*>(p1);
  ASSERT_NE(sprite, nullptr);
  p1->setOpacity(200);
  p1->setFlippedX(true);
  const size_t before = layer->getChildrenCount();
  layer->makeStreakEffect(p1);
  ASSERT_EQ(layer->getChildrenCount(), before + 1);
  const eng::Sprite* image = nullptr;
  for (const auto& c : layer->getChildren())
    if (auto* s = dynamic_cast<const eng::Sprite*>(c.get());
        s && s != p1 && c->getLocalZOrder() == 3 && s->getSpriteFrame() == sprite->getSpriteFrame())
      image = s;
  ASSERT_NE(image, nullptr) << "a copy of the shown frame at z order 3";
  EXPECT_EQ(image->getPosition(), p1->getPosition());
  // No clock step has run yet, so the fade has not lowered the copied value.
  EXPECT_EQ(image->getOpacity(), 200);
  EXPECT_TRUE(image->isFlippedX());
  EXPECT_FLOAT_EQ(image->getScaleX(), p1->getScaleX());
  steps(frameOf(0.3) + 1);
  EXPECT_EQ(layer->getChildrenCount(), before) << "removed after its fade";
}

// The flags belong to player 1, so another fighter going idle must not touch them. If it did, the
// second jump call would be accepted in mid-air: the sound would play twice and the landing would
// be higher than the take-off.
TEST_F(PlayerMoves, RecordFighterIdleLeavesPlayerOneMidJump) {
  standAt(p1, {640, 300});
  layer->makeFighterJump(p1);
  steps(5);
  eng::Node* partner = addRecordFighter("girl", node::partnerTag(0), {200, 200});
  layer->makeFighterIdle(partner);
  expectFlags(false, false, true);
  layer->makeFighterJump(p1);
  EXPECT_EQ(effectCount("sounds/groundrecover.wav"), 1);
  // Counts the whole jump again although five steps have passed, so it has surely ended.
  steps(frameOf(withPause(durationOf(p1, "jump"))));
  EXPECT_NEAR(p1->getPositionY(), 300, 1e-2) << "lands where it took off";
  EXPECT_EQ(showing(partner), "idle");
  EXPECT_NE(partner->getActionByTag(action::kIdleLoop), nullptr)
      << "a hit reaction can stop the loop by its tag";
}

}  // namespace
}  // namespace zorvane::testing

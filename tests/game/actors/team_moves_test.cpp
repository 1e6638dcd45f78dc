// The record-driven fighters' moves: the idle routine and its no-op when
// ready, action tags and the brain loop, the side's strike boxes, flags kept
// apart from player 1's, the running step, kick trails of both kinds of
// kicker, and records renewed while a move is running.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/audio/sound_engine.h"
#include "engine/media/particle_system.h"
#include "game/actors/move_steps.h"
#include "tests/game/fight/still_fight_fixture.h"

namespace zorvane::testing {
namespace {

using RecordMove = void (EndlessFightScene::*)(eng::Node*, DataSet*);
using RecordMoves = StillFightFixture;

// Sorting and dropping repeats makes the result a set: two actions under one tag count once, and
// the order they were started in doesn't matter. Expected lists must therefore be written in
// ascending tag order.
std::vector<int> tagsOf(const eng::Node* f) {
  std::vector<int> tags = f->getRunningActionTags();
  std::sort(tags.begin(), tags.end());
  tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
  return tags;
}

// What a fighter at rest runs. The order has to match the sorted result of tagsOf, or every
// comparison with it fails.
const std::vector<int> kIdleTags = {action::kIdleLoop, action::kBrainLoop};

// Steps until the record is ready again; the number of steps taken.
int stepUntilReady(const DataSet* r, int limit = 120) {
  int n = 0;
  while (!r->ready && n < limit) {
    eng::Director::get().step();
    ++n;
  }
  return n;
}

TEST_F(RecordMoves, IdleDoesNothingWhenReadyOrOnceTheFightIsOver) {
  eng::Node* f = addRecordFighter("ryu", node::kVillain, {900, 300});
  DataSet* r = recordFor(node::kVillain);
  // Each row raises just one of the two conditions, so each is shown to stop the idle routine by
  // itself. In the second row the record has to stay not ready.
  struct Case {
    const char* what;
    bool ready, gameOver;
  } cases[] = {{"already ready", true, false}, {"fight over", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r->ready = c.ready;
    gameOverCheckEndless = c.gameOver;
    lines.clear();
    layer->makePlayerIdleND(f, r);
    EXPECT_EQ(r->ready, c.ready);
    EXPECT_EQ(f->getNumberOfRunningActions(), 0u) << "neither idle loop nor brain started";
    EXPECT_TRUE(lines.empty());
  }
}

TEST_F(RecordMoves, IdleClearsTheMoveFlagsAndRestartsLoopAndBrain) {
  eng::Node* f = addRecordFighter("ryu", node::kVillain, {900, 300});
  DataSet* r = recordFor(node::kVillain);
  // The record must not be ready here, since the idle routine returns at once for a ready one and
  // would leave the flags below as they are.
  r->ready = r->onGround = false;
  r->running = r->punching = r->kicking = r->powering = r->jumping = r->powerStarted = r->gotHit =
      true;
  layer->makePlayerIdleND(f, r);
  EXPECT_TRUE(r->ready);
  for (bool flag :
       {r->running, r->punching, r->kicking, r->powering, r->jumping, r->powerStarted, r->gotHit})
    EXPECT_FALSE(flag);
  EXPECT_TRUE(r->onGround);
  EXPECT_EQ(tagsOf(f), kIdleTags);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Setting fighterIdle true\n"), lines.end());
  // The idle picture is checked only after one frame, once the newly started loop has had a chance
  // to draw.
  steps(1);
  EXPECT_EQ(showing(f), "idle");
}

// Follows each strike through its whole course: refused while running, box open at the halfway
// frame, shut again at the end of the animation, and the idle tags back once the record is ready.
TEST_F(RecordMoves, StrikesOpenTheBoxOfTheFightersSide) {
  struct Case {
    const char* what;
    const char* name;
    int tag;
    RecordMove move;
    const char* word;
    // The first box belongs to the striker's own side and must open; the other is the opposite
    // side's box for the same strike and must stay hidden.
    int box, otherBox;
    const char* sound;
  } cases[] = {
      {"opponent punch", "ryu", node::kVillain, &EndlessFightScene::makePlayerPunch, "punch",
       node::kVillainPunchBox, node::kPunchBox, "sounds/punch1.mp3"},
      {"partner punch", "girl", node::partnerTag(0), &EndlessFightScene::makePlayerPunch, "punch",
       node::kPunchBox, node::kVillainPunchBox, "sounds/girlPunch.mp3"},
      {"opponent kick", "krio", node::kVillain, &EndlessFightScene::makePlayerKick, "kick",
       node::kVillainKickBox, node::kKickBox, "sounds/kick1.mp3"},
      {"partner kick", "girl", node::partnerTag(0), &EndlessFightScene::makePlayerKick, "kick",
       node::kKickBox, node::kVillainKickBox, "sounds/girlKick.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node* f = addRecordFighter(c.name, c.tag, {900, 300});
    DataSet* r = recordFor(c.tag);
    // Calls from the previous row would otherwise add to the counts below.
    eng::SoundEngine::get().clearCalls();
    std::invoke(c.move, layer, f, r);
    EXPECT_FALSE(r->ready);
    EXPECT_EQ(r->punching, c.move == &EndlessFightScene::makePlayerPunch);
    EXPECT_EQ(r->kicking, c.move == &EndlessFightScene::makePlayerKick);
    // A strike leaves the brain loop running beside the move, unlike the walk and the jump, which
    // run the move alone.
    EXPECT_EQ(tagsOf(f), (std::vector<int>{action::kCurrentMove, action::kBrainLoop}));
    EXPECT_EQ(eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, c.sound), 1);
    const double d = durationOf(f, c.word);
    steps(frameOf(d / 2));
    EXPECT_TRUE(f->getChildByTag(c.box)->isVisible());
    EXPECT_FALSE(f->getChildByTag(c.otherBox)->isVisible());
    // The record is still not ready, so this call must change nothing; a restart would play the
    // sound a second time.
    std::invoke(c.move, layer, f, r);
    EXPECT_EQ(eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, c.sound), 1)
        << "a second request during the strike is refused";
    // Taking the difference brings the total to exactly frameOf(d), however the half was rounded:
    // with 15 frames and a half of 8, this steps 7 more.
    steps(frameOf(d) - frameOf(d / 2));
    EXPECT_FALSE(f->getChildByTag(c.box)->isVisible());
    stepUntilReady(r);
    EXPECT_EQ(tagsOf(f), kIdleTags);
    // Rows share tags, so the fighter has to go before a later row adds another under the same
    // one.
    f->removeFromParent();
  }
}

// The first punch is abandoned with its box open. The second must shut the box at once and time
// its own opening from its own start, with nothing left over from the first.
TEST_F(RecordMoves, AStrikeCutShortLeavesNoWindowOpenForTheNext) {
  eng::Node* f = addRecordFighter("ryu", node::kVillain, {900, 300});
  DataSet* r = recordFor(node::kVillain);
  eng::Node* box = f->getChildByTag(node::kVillainPunchBox);
  const double d = durationOf(f, "punch");
  layer->makePlayerPunch(f, r);
  steps(frameOf(d / 2));
  ASSERT_TRUE(box->isVisible());
  r->ready = true;  // cut short, as a hit reaction ending in idle would
  layer->makePlayerPunch(f, r);
  EXPECT_FALSE(box->isVisible()) << "closed for the first half of the new punch";
  // Pins the opening to one frame: if half the punch is 8 frames, the box is still shut after 7
  // and open after the eighth.
  steps(frameOf(d / 2) - 1);
  EXPECT_FALSE(box->isVisible());
  steps(1);
  EXPECT_TRUE(box->isVisible());
}

TEST_F(RecordMoves, MovesNeverTouchPlayerOneFlags) {
  // Only the run uses this target. It stands away from the runner, because a run towards its own
  // spot is refused.
  eng::Node* target = addRecordFighter("ryu", node::kVillain, {1100, 400});
  struct Case {
    const char* what;
    std::function<void(EndlessFightScene*, eng::Node*, DataSet*)> move;
  } cases[] = {
      {"walk", [](auto* l, auto* f, auto* r) { l->makePlayerWalk(f, r); }},
      {"walk back", [](auto* l, auto* f, auto* r) { l->makePlayerWalkReverse(f, r); }},
      {"up", [](auto* l, auto* f, auto* r) { l->makePlayerUp(f, r); }},
      {"down", [](auto* l, auto* f, auto* r) { l->makePlayerDown(f, r); }},
      {"punch", [](auto* l, auto* f, auto* r) { l->makePlayerPunch(f, r); }},
      {"kick", [](auto* l, auto* f, auto* r) { l->makePlayerKick(f, r); }},
      {"jump", [](auto* l, auto* f, auto* r) { l->makePlayerJump(f, r); }},
      {"run", [target](auto* l, auto* f, auto* r) { l->makePlayerRun(f, target, 1, 1, r); }},
  };
  eng::Node* f = addRecordFighter("girl", node::partnerTag(0), {640, 300});
  DataSet* r = recordFor(node::partnerTag(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These are the opposite of a resting state, so a move that wrote to player 1's flags on its
    // return to idle would show up in the checks below.
    fighterIdleEndless = false;
    walkingEndless = fighterJumpingEndless = true;
    c.move(layer, f, r);
    EXPECT_FALSE(r->ready) << "the move started";
    stepUntilReady(r);
    EXPECT_TRUE(r->ready);
    EXPECT_FALSE(fighterIdleEndless);
    EXPECT_TRUE(walkingEndless);
    EXPECT_TRUE(fighterJumpingEndless);
    // Every move starts from the same spot, so drift from earlier rows can't bring the fighter to
    // a street limit or onto the run's target.
    f->setPosition(640, 300);
  }
}

TEST_F(RecordMoves, WalkingStepStopsTheBrainUntilIdle) {
  eng::Node* f = addRecordFighter("girl", node::partnerTag(0), {640, 300});
  DataSet* r = recordFor(node::partnerTag(0));
  // The comma expression clears ready before the call, so the idle routine really starts its loops
  // and the walk has something to stop.
  layer->makePlayerIdleND(f, (r->ready = false, r));
  layer->makePlayerWalk(f, r);
  EXPECT_FALSE(r->ready);
  EXPECT_TRUE(r->running);
  EXPECT_EQ(tagsOf(f), std::vector<int>{action::kCurrentMove});
  const double d = durationOf(f, "walk");
  steps(frameOf(d));
  EXPECT_NEAR(f->getPositionX(), 640 + 1.6f * boxOf(f).width, 1e-2);
  // The walk ends in a pause during which the fighter stands still but isn't ready. The steps left
  // are the whole length with the pause, less the frames already taken.
  EXPECT_EQ(stepUntilReady(r), frameOf(withPause(d)) - frameOf(d));
  EXPECT_FALSE(r->running);
  EXPECT_EQ(tagsOf(f), kIdleTags);
}

TEST_F(RecordMoves, JumpLeavesTheGroundAndLandsAgain) {
  eng::Node* f = addRecordFighter("ryu", node::kVillain, {640, 300});
  DataSet* r = recordFor(node::kVillain);
  // The scripted 20 fixes the otherwise random length of the jump, giving the 0.2 * kW travelled
  // to the right that is checked after landing.
  eng::random().scriptInts({20});
  layer->makePlayerJump(f, r);
  EXPECT_TRUE(r->jumping);
  EXPECT_FALSE(r->onGround);
  EXPECT_FALSE(r->ready);
  EXPECT_EQ(tagsOf(f), std::vector<int>{action::kCurrentMove}) << "brain waits for the landing";
  steps(3);
  r->ready = true;  // even a ready record does not jump again in the air
  layer->makePlayerJump(f, r);
  EXPECT_EQ(eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect,
                                               "sounds/groundrecover.wav"),
            1);
  // Undoes the forced readiness, or stepUntilReady would return at once with the fighter still in
  // the air.
  r->ready = false;
  stepUntilReady(r);
  EXPECT_NEAR(f->getPositionX(), 640 + 0.2f * kW, 1e-2);
  EXPECT_NEAR(f->getPositionY(), 300, 1e-2);
  EXPECT_TRUE(r->onGround);
  EXPECT_FALSE(r->jumping);
}

TEST_F(RecordMoves, RunningStepHeadsForTheAim) {
  const float bw = boxOf(p1).width;  // record fighters share player 1's size
  struct Case {
    const char* what;
    eng::Vec2 runner, target;
    bool comeHere;
    eng::Vec2 player1;
    int slant;  // the drawn step kind: 0 flat, 1 slanted
    // The stride is one box width along the direction of the aim. From {640, 200} to {1040, 500}
    // the offset is (400, 300), 500 long, so the direction is (0.8, 0.6). A flat step drops the
    // vertical part without lengthening the horizontal one, which stays 0.8 * bw.
    eng::Vec2 step;
  } cases[] = {
      {"flat towards the target", {640, 200}, {1040, 500}, false, {0, 0}, 0, {0.8f * bw, 0}},
      {"slanted towards the target",
       {640, 200},
       {1040, 500},
       false,
       {0, 0},
       1,
       {0.8f * bw, 0.6f * bw}},
      {"come here: towards player 1, one stride long",
       {640, 300},
       {660, 300},
       true,
       {340, 700},
       0,
       {-0.6f * bw, 0}},
      {"come here: towards player 1 below",
       {640, 450},
       {660, 450},
       true,
       {340, 50},
       1,
       {-0.6f * bw, -0.8f * bw}},
      {"a vertical part above the top becomes 0",
       {640, 490},
       {1040, 790},
       false,
       {0, 0},
       1,
       {0.8f * bw, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node* runner = addRecordFighter("girl", node::partnerTag(0), c.runner);
    eng::Node* target = addRecordFighter("ryu", node::kVillain, c.target);
    DataSet* r = recordFor(node::partnerTag(0));
    comeHere = c.comeHere;
    standAt(p1, c.player1);
    // Scripted before the call, because the run draws its step kind as it starts.
    eng::random().scriptInts({c.slant});
    layer->makePlayerRun(runner, target, -1, -1, r);
    EXPECT_TRUE(r->running);
    EXPECT_FALSE(r->ready);
    // The brain keeps going during a run, whereas a walking step stops it.
    EXPECT_EQ(tagsOf(runner), (std::vector<int>{action::kCurrentMove, action::kBrainLoop}));
    steps(frameOf(durationOf(runner, "walk")));
    EXPECT_NEAR(runner->getPositionX(), c.runner.x + c.step.x, 1e-2);
    EXPECT_NEAR(runner->getPositionY(), c.runner.y + c.step.y, 1e-2);
    stepUntilReady(r);
    EXPECT_EQ(tagsOf(runner), kIdleTags);
    runner->removeFromParent();
    target->removeFromParent();
  }
  comeHere = false;
}

// A target right across the street, nearer than a stride, where every step
// across would pass the top or the bottom: the limits leave each step as
// nothing, so the fighter would stand there for ever. Once stalled, the step
// across stops on the limit, and the fighter never leaves the street.
TEST_F(RecordMoves, AStalledRunningStepAcrossTheStreetStopsOnTheLimit) {
  const float bw = boxOf(p1).width;
  const moves::Street street = moves::streetNow();
  struct Case {
    const char* what;
    // In the first row the target is 0.8 * bw above the runner, but a full stride of bw would end
    // 0.1 * bw past the top. The second row is the same at the bottom.
    float from, to, limit;
  } cases[] = {
      {"target above, near the top", street.top - 0.9f * bw, street.top - 0.1f * bw, street.top},
      {"target below, near the bottom", street.bottom + 0.9f * bw, street.bottom + 0.1f * bw,
       street.bottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Node* runner = addRecordFighter("girl", node::partnerTag(0), {640, c.from});
    eng::Node* target = addRecordFighter("girl", node::kVillain, {640, c.to});
    DataSet* r = recordFor(node::partnerTag(0));
    float lowest = c.from, highest = c.from;
    // The step kind isn't scripted here and a stalled step moves nothing, so several runs may be
    // needed. The bound of 40 turns a fighter stuck for good into a failed check below.
    for (int i = 0; i < 40 && std::abs(runner->getPositionY() - c.limit) > 1e-2f; ++i) {
      layer->makePlayerRun(runner, target, 1, 1, r);
      while (!r->ready) {
        // Sampling every frame catches a fighter that leaves the street in mid-step and is brought
        // back by the end.
        steps(1);
        lowest = std::min(lowest, runner->getPositionY());
        highest = std::max(highest, runner->getPositionY());
      }
    }
    EXPECT_NEAR(runner->getPositionY(), c.limit, 1e-2);
    EXPECT_GE(lowest, street.bottom - 1e-2f);
    EXPECT_LE(highest, street.top + 1e-2f);
    runner->removeFromParent();
    target->removeFromParent();
  }
}

TEST_F(RecordMoves, RunningStepRefusals) {
  eng::Node* runner = addRecordFighter("girl", node::partnerTag(0), {640, 300});
  eng::Node* target = addRecordFighter("ryu", node::kVillain, {900, 300});
  DataSet* r = recordFor(node::partnerTag(0));
  struct Case {
    const char* what;
    // The last three rows have a ready record, so what refuses them is the running flag or the
    // target, not readiness.
    bool ready, running;
    eng::Node* target;
  } cases[] = {
      {"not ready", false, false, target},
      {"already running", true, true, target},
      {"no target", true, false, nullptr},
      {"target on the same spot", true, false, runner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r->ready = c.ready;
    r->running = c.running;
    layer->makePlayerRun(runner, c.target, 1, 1, r);
    EXPECT_EQ(r->ready, c.ready);
    EXPECT_EQ(runner->getNumberOfRunningActions(), 0u);
    // Nothing may start late either, so the position is checked after some frames have passed.
    steps(20);
    EXPECT_EQ(runner->getPosition(), (eng::Vec2{640, 300}));
  }
}

TEST_F(RecordMoves, RenewedRecordsDoNotBreakARunningMove) {
  eng::Node* f = addRecordFighter("ryu", node::kVillain, {900, 300});
  // The move gets the slot's present record, which is replaced two frames later, so it can't count
  // on that one to finish.
  layer->makePlayerPunch(f, dataSet[kOpponentSlot].get());
  steps(2);
  renewDataSets();  // a restart hands every slot a new record mid-punch
  steps(frameOf(withPause(durationOf(f, "punch"))));
  EXPECT_EQ(tagsOf(f), kIdleTags) << "the punch still ends in the idle loop";
  // Read from the slot again, since it is the new record that must be ready.
  EXPECT_TRUE(dataSet[kOpponentSlot]->ready);
}

// Kick trails on the fighter at z order 5.
std::vector<eng::ParticleSystem*> trailsOf(const eng::Node* f) {
  // The pointers are borrowed from the fighter's children and are good only until a trail is
  // removed, so fetch the list again after stepping.
  std::vector<eng::ParticleSystem*> found;
  for (const auto& c : f->getChildren())
    if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get()); p && c->getLocalZOrder() == 5)
      found.push_back(p);
  return found;
}

TEST_F(RecordMoves, KickTrailsByFighterAndKicker) {
  struct Case {
    const char* name;
    bool record, facingLeft;
    bool trail;
    // A factor of 0.4 on a box 200 high gives a scale of 0.8.
    float scale;      // x box height / 100
    // The place depends on the kind of kicker as well as the facing, and isn't always a mirror
    // image: player 1's ryu has 1.6 facing right but -0.4 facing left, where mirroring would give
    // -0.6.
    eng::Vec2 place;  // in content sizes
  } cases[] = {
      {"ryuevil", false, false, true, 0.4f, {0.6f, 0.25f}},
      {"ryuevil", true, true, true, 0.4f, {0.6f, 0.25f}},
      {"krio", false, false, true, 1.0f, {1.2f, 0.6f}},
      {"krio", false, true, true, 1.0f, {-0.2f, 0.6f}},
      {"krio", true, false, true, 1.0f, {1.1f, 0.6f}},
      {"ryu", false, false, true, 0.5f, {1.6f, 0.6f}},
      {"ryu", false, true, true, 0.5f, {-0.4f, 0.6f}},
      {"ryu", true, true, true, 0.5f, {-0.1f, 0.6f}},
      {"girl", false, false, false, 0, {}},
      {"darkjon", true, false, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.record ? " record" : " player 1") +
                 (c.facingLeft ? " facing left" : " facing right"));
    eng::Node* f = p1;
    if (c.record) {
      f = addRecordFighter(c.name, node::partnerTag(0), {640, 300});
      // Facing is set before the kick, because the trail is already in place when the call
      // returns.
      f->setFlippedX(c.facingLeft);
      layer->makePlayerKick(f, recordFor(node::partnerTag(0)));
    } else {
      // Player 1 is one node reused by several rows; only its name changes, and the name selects
      // the trail.
      p1->setName(c.name);
      standAt(p1, {640, 300}, c.facingLeft);
      layer->makeFighterKick(p1);
    }
    const auto trails = trailsOf(f);
    // An assertion that stops the test, since trails[0] is read below.
    ASSERT_EQ(trails.size(), c.trail ? 1u : 0u);
    if (c.trail) {
      const eng::Size cs = contentOf(f);
      EXPECT_FLOAT_EQ(trails[0]->getScaleX(), boxOf(f).height * c.scale / 100);
      EXPECT_NEAR(trails[0]->getPositionX(), c.place.x * cs.width, 1e-3);
      EXPECT_NEAR(trails[0]->getPositionY(), c.place.y * cs.height, 1e-3);
      EXPECT_EQ(trails[0]->getPositionType(), eng::ParticlePositionType::Grouped);
    }
    // Long enough for the trail to burn out, which also leaves player 1 without an old trail when
    // the next row counts them.
    steps(240);
    EXPECT_TRUE(trailsOf(f).empty()) << "the trail leaves once spent";
    if (c.record) f->removeFromParent();
  }
}

}  // namespace
}  // namespace zorvane::testing

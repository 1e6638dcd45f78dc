// Hit reactions and defeat: player 1's and the record fighters' strike and
// power reactions with their hops and sounds, defeat and revival, the
// runners' strike windows, the bandit's power, the runners' idles and the
// runner count kept when a beaten runner has faded away.
#include <functional>

#include "tests/game/fight/still_fight_fixture.h"

namespace zorvane::testing {
namespace {

using Kind = eng::SoundCall::Kind;

// The count covers the calls logged since the log was last cleared, so a test that expects an
// exact number has to clear it first.
int effects(const char* path) {
  return eng::SoundEngine::get().countCalls(Kind::PlayEffect, path);
}

// A stand-in for an action of one kind, so a test can see whether it was stopped.
eng::Action* runDummy(eng::Node* n, int tag) {
  // An endless repeat never finishes by itself, so when isRunning() turns false, something has
  // stopped it.
  auto a = eng::RepeatForever::create(eng::DelayTime::create(1));
  a->setTag(tag);
  // Callers put the returned pointer in an eng::Ref, so the action can still be asked about after
  // the node has dropped it.
  return n->runAction(a);
}

using ReactionsTest = StillFightFixture;

// One of the fight layer's members on a node.
using Move = void (*)(EndlessFightScene&, eng::Node*);

// --- player 1 ----------------------------------------------------------------------------

struct BusyCase {
  const char* what;
  Move start;              // null: player 1 stands idle
  const char* shownAfter;  // the animation still playing after the hit
};

// The hit lands on a player who is either idle or in the middle of a move. A busy player must go
// on showing the move's own animation; only the idle case goes on to the timing checks.
TEST_F(ReactionsTest, PlayerOneShowsAStrikeReactionOnlyWhenIdle) {
  const BusyCase cases[] = {
      {"idle", nullptr, "ryukickhit"},
      {"kick", [](EndlessFightScene& l, eng::Node* f) { l.makeFighterKick(f); }, "ryukick"},
      {"punch", [](EndlessFightScene& l, eng::Node* f) { l.makeFighterPunch(f); }, "ryupunch"},
      {"jump", [](EndlessFightScene& l, eng::Node* f) { l.makeFighterJump(f); }, "ryujump"},
  };
  const double d = durationOf("ryukickhit");
  for (const BusyCase& c : cases) {
    SCOPED_TRACE(c.what);
    standAt(p1, {640, 300});
    if (c.start) c.start(*layer, p1);
    layer->makeFighterGotHit(p1);
    steps(1);
    EXPECT_TRUE(showing(p1, c.shownAfter));
    // What follows times the return to idle, which matters only where the reaction was really
    // shown.
    if (c.start) continue;
    EXPECT_FALSE(fighterIdleEndless);
    // Idle is due d + d/6 after the hit, and one step has already been taken. If frameOf gives 35,
    // then 1 + 33 = 34 steps leave the player busy and the next one, the 35th, frees it.
    steps(frameOf(d + d / 6) - 2);
    EXPECT_FALSE(fighterIdleEndless) << "back to idle too early";
    steps(1);
    EXPECT_TRUE(fighterIdleEndless);
    steps(1);
    EXPECT_TRUE(showing(p1, "ryuidle"));
  }
}

struct HopCase {
  bool facingLeft;
  bool midJump;
};

// Covers both facings, each from standing and from the middle of a jump. The hop is sampled at its
// halfway point and at its end.
TEST_F(ReactionsTest, PowerHitThrowsPlayerOneBackAwayFromItsFacing) {
  const HopCase cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  const double d = durationOf("ryupowerhit");
  for (const HopCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "facing left " << c.facingLeft << ", jump " << c.midJump);
    standAt(p1, {640, 300}, c.facingLeft);
    if (c.midJump) {
      layer->makeFighterJump(p1);
      steps(5);
    }
    // Read after the jump's five steps, because the hop is measured from where the hit lands and
    // not from the standing position.
    const eng::Vec2 from = p1->getPosition();
    // Backwards is to the right (+x) for a fighter facing left and to the left (-x) for one facing
    // right.
    const float side = c.facingLeft ? 1.0f : -1.0f;
    layer->makeFighterPowerHit(p1);
    EXPECT_FALSE(fighterIdleEndless);
    steps(frameOf(d * 0.5));
    EXPECT_TRUE(showing(p1, "ryupowerhit"));
    // Halfway through, half of the 0.30 kW throw is covered and the hop is 0.10 kH above its
    // starting height.
    EXPECT_NEAR(p1->getPositionX(), from.x + side * 0.15f * kW, 0.5f);
    EXPECT_NEAR(p1->getPositionY(), from.y + 0.10f * kH, 0.5f);
    // Subtracting the two frame numbers brings the total to exactly frameOf(d), so rounding each
    // half separately cannot add a step.
    steps(frameOf(d) - frameOf(d * 0.5));
    EXPECT_NEAR(p1->getPositionX(), from.x + side * 0.30f * kW, 0.5f);
    EXPECT_NEAR(p1->getPositionY(), from.y, 0.5f) << "the jump's own arc went on";
    // Player 1 is idle as soon as the hop ends at d, without the extra d/6 that follows a strike
    // reaction. The jump flag must be cleared here too, since the interrupted jump will not do it.
    EXPECT_TRUE(fighterIdleEndless);
    EXPECT_FALSE(fighterJumpingEndless);
  }
}

// A reaction marks the fighter busy and frees it when its animation is over. With no animation for
// the name "ghost", nothing would ever free it, so the flags must stay as they were.
TEST_F(ReactionsTest, AStrikeReactionNeedsItsAnimation) {
  p1->setName("ghost");
  layer->makeFighterGotHit(p1);
  layer->makeFighterPowerHit(p1);
  EXPECT_TRUE(fighterIdleEndless) << "player 1 left busy for ever";
  eng::Node* f = addRecordFighter("ghost", node::kVillain, {900, 300}, WithBody::Yes);
  DataSet* r = recordFor(f);
  layer->makePlayerGotHit(f, r);
  layer->makePlayerPowerHit(f, r);
  EXPECT_TRUE(r->ready) << "the opponent left busy for ever";
}

struct PainCase {
  const char* name;
  int tag;  // 101: player 1's reaction, else the record fighter's
  const char* sound;
  const char* notSound;
};

// The sound follows the fighter's name, not its role: "girl" gives the same cry as player 1 and as
// the opponent.
TEST_F(ReactionsTest, PowerHitSoundDependsOnTheFighter) {
  const PainCase cases[] = {
      {"ryu", node::kPlayer1, "sounds/pain2.mp3", "sounds/girlHit.mp3"},
      {"girl", node::kPlayer1, "sounds/girlHit.mp3", "sounds/pain2.mp3"},
      {"girl", node::kVillain, "sounds/girlHit.mp3", "sounds/pain2.mp3"},
      {"krio", node::partnerTag(0), "sounds/pain2.mp3", "sounds/girlHit.mp3"},
  };
  for (const PainCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " tag " << c.tag);
    // Cleared for each case, or the sounds of earlier cases would be counted and the expected 1
    // and 0 would not hold.
    eng::SoundEngine::get().clearCalls();
    if (c.tag == node::kPlayer1) {
      standAt(p1, {640, 300});
      p1->setName(c.name);
      layer->makeFighterPowerHit(p1);
    } else {
      eng::Node* f = addRecordFighter(c.name, c.tag, {900, 300}, WithBody::Yes);
      layer->makePlayerPowerHit(f, recordFor(f));
      f->removeFromParent();
    }
    EXPECT_EQ(effects(c.sound), 1);
    EXPECT_EQ(effects(c.notSound), 0);
  }
}

// --- partners and the opponent -----------------------------------------------------------

struct RecordCase {
  const char* name;
  int tag;
  bool facingLeft;
};
// The two entries differ in name, tag and facing, so the power-hit test sees a hop to either side.
// The strike test does not use the facing.
const RecordCase kRecordFighters[] = {
    {"ryu", node::kVillain, false},
    {"girl", node::partnerTag(0), true},
};

TEST_F(ReactionsTest, RecordFighterStrikeReactionKeepsTheBrainRunning) {
  for (const RecordCase& c : kRecordFighters) {
    SCOPED_TRACE(c.name);
    eng::Node* f = addRecordFighter(c.name, c.tag, {900, 300}, WithBody::Yes);
    DataSet* r = recordFor(f);
    // Every flag starts at the opposite of the value expected after the hit, so each check below
    // proves a change.
    r->ready = r->jumping = r->powerStarted = true;
    r->gotHit = false;
    eng::Ref<eng::Action> idle(runDummy(f, action::kIdleLoop));
    eng::Ref<eng::Action> move(runDummy(f, action::kCurrentMove));
    eng::Ref<eng::Action> brain(runDummy(f, action::kBrainLoop));
    layer->makePlayerGotHit(f, r);
    EXPECT_FALSE(r->ready);
    EXPECT_FALSE(r->jumping);
    EXPECT_FALSE(r->powerStarted);
    EXPECT_TRUE(r->gotHit);
    EXPECT_FALSE(idle->isRunning());
    EXPECT_FALSE(move->isRunning());
    EXPECT_TRUE(brain->isRunning());
    // The dummy with this tag has just been seen to stop, so the action found here is a new one
    // started by the reaction.
    EXPECT_TRUE(hasActionTagged(f, action::kCurrentMove));

    const double d = durationOf(std::string(c.name) + "kickhit");
    // No step has been taken since the hit, so subtracting 1 is enough to stop just before the
    // return to idle.
    steps(frameOf(d + d / 6) - 1);
    EXPECT_TRUE(showing(f, std::string(c.name) + "kickhit"));
    EXPECT_FALSE(r->ready) << "back to idle too early";
    steps(1);
    EXPECT_TRUE(r->ready);
    EXPECT_FALSE(r->gotHit);
    f->removeFromParent();
  }
}

// Unlike a strike, a power hit stops the running brain loop as well and starts a fresh one.
TEST_F(ReactionsTest, RecordFighterPowerHitHopsBackAndRestartsTheBrain) {
  for (const RecordCase& c : kRecordFighters) {
    SCOPED_TRACE(c.name);
    eng::Node* f = addRecordFighter(c.name, c.tag, {900, 300}, WithBody::Yes);
    f->setFlippedX(c.facingLeft);
    DataSet* r = recordFor(f);
    eng::Ref<eng::Action> idle(runDummy(f, action::kIdleLoop));
    // An action without a tag shows that the power hit clears everything on the node, not just the
    // tags it knows.
    eng::Ref<eng::Action> other(runDummy(f, eng::kNoTag));
    eng::Ref<eng::Action> brain(runDummy(f, action::kBrainLoop));
    layer->makePlayerPowerHit(f, r);
    EXPECT_FALSE(r->ready);
    EXPECT_FALSE(idle->isRunning());
    EXPECT_FALSE(other->isRunning());
    EXPECT_FALSE(brain->isRunning());
    eng::Action* restarted = f->getActionByTag(action::kBrainLoop);
    ASSERT_NE(restarted, nullptr) << "the brain was not started again";
    // The reference held in brain keeps the old action alive, so its address cannot be reused and
    // a different pointer really means a new action.
    EXPECT_NE(restarted, brain.get());
    EXPECT_TRUE(hasActionTagged(f, action::kCurrentMove));

    const std::string key = std::string(c.name) + "powerhit";
    const double d = durationOf(key);
    const float side = c.facingLeft ? 1.0f : -1.0f;
    steps(frameOf(d * 0.5));
    EXPECT_TRUE(showing(f, key));
    // A record fighter is thrown 0.10 kW in all, a third of player 1's distance, so 0.05 kW is
    // covered at the halfway point.
    EXPECT_NEAR(f->getPositionX(), 900 + side * 0.05f * kW, 0.5f);
    EXPECT_NEAR(f->getPositionY(), 300 + 0.05f * kH, 0.5f);
    steps(frameOf(d) - frameOf(d * 0.5));
    EXPECT_NEAR(f->getPositionX(), 900 + side * 0.10f * kW, 0.5f);
    EXPECT_NEAR(f->getPositionY(), 300, 0.5f);
    // The hop is over at d, but the fighter becomes ready only d/6 later. This stops one step
    // short of that moment.
    steps(frameOf(d + d / 6) - frameOf(d) - 1);
    EXPECT_FALSE(r->ready) << "back to idle too early";
    steps(1);
    EXPECT_TRUE(r->ready);
    f->removeFromParent();
  }
}

// --- defeat and revival ------------------------------------------------------------------

struct LostCase {
  const char* name;
  int tag;
  // Player 1 gets a defeated tag of its own, by which it is found again for revival; the opponent
  // and partners share another.
  int defeatedTag;
};

TEST_F(ReactionsTest, ADefeatedFighterLiesDownUnderItsNewTag) {
  const LostCase cases[] = {
      {"ryu", node::kPlayer1, node::kPlayer1Defeated},
      {"krio", node::kVillain, node::kOtherDefeated},
      {"girl", node::partnerTag(1), node::kOtherDefeated},
  };
  for (const LostCase& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Node* f =
        c.tag == node::kPlayer1 ? p1 : addRecordFighter(c.name, c.tag, {900, 300}, WithBody::Yes);
    eng::Ref<eng::Action> move(runDummy(f, action::kCurrentMove));
    eng::Ref<eng::Action> brain(runDummy(f, action::kBrainLoop));
    layer->makeFighterLost(f);
    EXPECT_FALSE(move->isRunning());
    EXPECT_FALSE(brain->isRunning());
    EXPECT_EQ(f->getTag(), c.defeatedTag);
    // Once the tag has changed, a lookup by the old one finds nobody, so a beaten fighter is no
    // longer picked as a target that way.
    EXPECT_EQ(layer->getChildByTag(c.tag), nullptr);
    EXPECT_FALSE(bodyEnabled(f));
    steps(30);
    EXPECT_TRUE(showing(f, std::string(c.name) + "lost")) << "the lost pose does not loop";
  }
}

// On the second call the node no longer carries kPlayer1. It must keep its own defeated tag and
// not fall into the group shared by the others, or the revival lookup would miss it.
TEST_F(ReactionsTest, PlayerOneBeatenTwiceCanStillBeRevived) {
  layer->makeFighterLost(p1);
  layer->makeFighterLost(p1);
  EXPECT_EQ(layer->getChildByTag(node::kPlayer1Defeated), p1);
}

TEST_F(ReactionsTest, RevivalBringsPlayerOneBackWithHalfHealth) {
  EndlessGameHud* hud = _hudEndless;
  ASSERT_NE(hud, nullptr);
  // The defeat cuts this jump short, which leaves the jumping flag for the revival to clear.
  layer->makeFighterJump(p1);
  steps(5);
  layer->makeFighterLost(p1);
  hud->fighterHealth = 0;
  auto dead = eng::Sprite::create("images/dead.png");
  hud->addChild(dead.get(), 55, node::kDeadMark);

  layer->makeFighterAlive(layer->getChildByTag(node::kPlayer1Defeated));
  EXPECT_EQ(layer->getChildByTag(node::kPlayer1), p1);
  EXPECT_EQ(layer->getChildByTag(node::kPlayer1Defeated), nullptr);
  EXPECT_TRUE(bodyEnabled(p1));
  EXPECT_FLOAT_EQ(hud->fighterHealth, 50);
  EXPECT_EQ(hud->getChildByTag(node::kDeadMark), nullptr);
  // Beaten mid-jump, the jump never ended; standing up must not keep it going.
  EXPECT_FALSE(fighterJumpingEndless);
  EXPECT_FALSE(walkingEndless);
  steps(1);
  // The health number is checked right after the call, the bar only after a step has run.
  EXPECT_FLOAT_EQ(hud->fighterHealthBar->getPercentage(), 50);
}

// --- runners ---------------------------------------------------------------------------

struct StrikeCase {
  bool bandit;
  Move strike;
  const char* key;
};
const StrikeCase kStrikes[] = {
    {true, [](EndlessFightScene& l, eng::Node* r) { l.makeBanditHit(r); }, "banditHit"},
    {false, [](EndlessFightScene& l, eng::Node* r) { l.makeCopHit(r); }, "copHit"},
};

// The box must be closed up to half of the strike, open from there to seven tenths, then closed
// again. If frameOf gives 30 and 42, step 29 is still closed, 30 opens, 41 is still open and 42
// closes.
TEST_F(ReactionsTest, RunnerStrikeBoxIsLiveFromHalfToSevenTenthsOfTheStrike) {
  for (const StrikeCase& c : kStrikes) {
    SCOPED_TRACE(c.key);
    RunnerSprite* r = addRunner(c.bandit, {800, 300});
    eng::Node* box = strikeBoxOf(r);
    const double d = durationOf(c.key);
    c.strike(*layer, r);
    steps(1);
    EXPECT_TRUE(showing(r, c.key));
    steps(frameOf(d * 0.5) - 2);
    EXPECT_FALSE(bodyEnabled(box)) << "opened early";
    steps(1);
    EXPECT_TRUE(bodyEnabled(box));
    steps(frameOf(d * 0.7) - frameOf(d * 0.5) - 1);
    EXPECT_TRUE(bodyEnabled(box)) << "closed early";
    steps(1);
    EXPECT_FALSE(bodyEnabled(box));
    r->removeFromParent();
  }
}

struct PlaceCase {
  const char* what;
  float targetX;
  float boxX;  // in content widths of the runner, box half-widths added below
  float halfBoxes;
};

// The box sits just outside the runner's edge nearest the target. With a runner 100 wide and a box
// 40 wide, x is 120 for a target on the right and -20 for one on the left; at the same x it stays
// at 100.
TEST_F(ReactionsTest, StrikeBoxIsPlacedOnTheTargetsSide) {
  const PlaceCase cases[] = {
      {"target right", 900, 1, 1},
      {"target left", 700, 0, -1},
      {"same x", 800, 1, 0},  // left where the spawner put it
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunnerSprite* r = addRunner(false, {800, 300});
    p1->setPosition(c.targetX, 300);
    eng::Node* box = strikeBoxOf(r);
    // Called directly, without the strike animation, so placing, opening and closing are checked
    // apart from their timing.
    layer->hitByCop(r);
    const eng::Size cs = r->getContentSize();
    const float half = box->getBoundingBox().size.width / 2;
    EXPECT_FLOAT_EQ(box->getPositionX(), cs.width * c.boxX + half * c.halfBoxes);
    EXPECT_FLOAT_EQ(box->getPositionY(), cs.height * 0.75f);
    EXPECT_TRUE(bodyEnabled(box));
    layer->stopHitByCop(r);
    EXPECT_FALSE(bodyEnabled(box));
    r->removeFromParent();
  }
}

TEST_F(ReactionsTest, RunnerWithoutATargetOpensNoWindow) {
  RunnerSprite* r = addRunner(true, {800, 300});
  p1->setTag(node::kPlayer1Defeated);  // the runner chases "101", beaten now
  layer->makeBanditHit(r);
  // Each step of the whole strike is checked, since a window that opened and closed again would
  // not show at the end.
  for (int i = 0; i < frameOf(durationOf("banditHit")); ++i) {
    steps(1);
    ASSERT_FALSE(bodyEnabled(strikeBoxOf(r))) << "step " << i;
  }
}

struct InterruptCase {
  const char* what;
  int atStep;  // after the strike starts
  std::function<void(eng::Node* runner, eng::Node* target)> happen;
};

TEST_F(ReactionsTest, StrikeWindowEndsClosedWhateverHappensDuringIt) {
  // Stopping the runner's actions also stops any closing step that was queued on the runner
  // itself, so the box has to end closed without relying on one.
  auto beatRunner = [](eng::Node* r, eng::Node*) {
    r->stopAllActions();
    dynamic_cast<eng::PhysicsBody*>(r->getPhysicsBody())->setEnabled(false);
  };
  // The step on which the window opens; one step later is inside it, and step 2 is before it.
  const int opens = frameOf(durationOf("copHit") * 0.5);
  const InterruptCase cases[] = {
      {"target beaten in the window", opens + 1,
       [](eng::Node*, eng::Node* t) { t->setTag(node::kPlayer1Defeated); }},
      {"runner beaten in the window", opens + 1, beatRunner},
      {"runner beaten before the window", 2, beatRunner},
  };
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case leaves player 1 with the defeated tag, and without this the later runners
    // would have no target.
    p1->setTag(node::kPlayer1);
    RunnerSprite* r = addRunner(false, {800, 300});
    layer->makeCopHit(r);
    steps(c.atStep);
    c.happen(r, p1);
    // Runs on well past the interruption, so that a late opening or a missed closing would show.
    steps(30);
    EXPECT_FALSE(bodyEnabled(strikeBoxOf(r)));
    r->removeFromParent();
  }
}

TEST_F(ReactionsTest, BanditPowerEndsStandingIdle) {
  RunnerSprite* r = addRunner(true, {800, 300});
  // The state is set by hand because the power is started directly here; the flag checks below
  // need it to begin as Powering.
  setRunnerState(r, RunnerState::Powering);
  const double d = durationOf("banditPower");
  layer->makeBanditPower(r);
  steps(1);
  EXPECT_TRUE(showing(r, "banditPower"));
  // Idle is due at d/1.4 + d/2. For d = 0.7 s that is 0.5 + 0.35 = 0.85 s, or step 51 at 60 steps
  // a second: the runner is still powering after 50 steps and idle after one more.
  steps(frameOf(d / 1.4 + d * 0.5) - 2);
  EXPECT_TRUE(r->flags.runnerPowering) << "idle too early";
  steps(1);
  EXPECT_TRUE(r->flags.runnerIdle);
  EXPECT_FALSE(r->flags.runnerPowering);
  steps(1);
  EXPECT_TRUE(showing(r, "banditIdle"));
}

struct IdleCase {
  bool bandit;
  Move idle;
  const char* key;
  bool flagsIdle;  // the cop's idle leaves the flags to its brain
};

TEST_F(ReactionsTest, RunnerIdles) {
  const IdleCase cases[] = {
      {true, [](EndlessFightScene& l, eng::Node* r) { l.makeBanditIdle(r); }, "banditIdle", true},
      {false, [](EndlessFightScene& l, eng::Node* r) { l.makeCopIdle(r); }, "copIdle", false},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.key);
    RunnerSprite* r = addRunner(c.bandit, {800, 300});
    // Starting from Striking tells the two idles apart: the bandit's replaces the state with idle,
    // while the cop's changes only the animation and leaves the striking flag set.
    setRunnerState(r, RunnerState::Striking);
    c.idle(*layer, r);
    EXPECT_EQ(r->flags.runnerIdle, c.flagsIdle);
    EXPECT_EQ(r->flags.runnerStriking, !c.flagsIdle);
    EXPECT_FALSE(r->flags.runnerRunning);
    EXPECT_FALSE(r->flags.runnerPowering);
    steps(1);
    EXPECT_TRUE(showing(r, c.key));
    r->removeFromParent();
  }
}

TEST_F(ReactionsTest, FadedRunnerMovesFromStandingToDefeated) {
  RunnerSprite* r = addRunner(false, {800, 300});
  // Despite its name, copDeadCountEndless goes down when a runner has faded, while
  // deductCopCountEndless goes up. Different starting values make a mix-up of the two visible.
  copDeadCountEndless = 3;
  deductCopCountEndless = 5;
  layer->deductCop(r);
  EXPECT_EQ(copDeadCountEndless, 2);
  EXPECT_EQ(deductCopCountEndless, 6);
}

}  // namespace
}  // namespace zorvane::testing

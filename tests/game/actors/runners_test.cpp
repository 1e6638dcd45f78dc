// Bandits and cops: the spawn quota and positions, how a runner is built, the
// brain's choices (reach, strike odds, the bandit's throw, running direction,
// facing), the running step's geometry and the bandit's projectile. The fight
// layer's timers are stopped so each test drives the members itself; other
// engineers' reactions may run when the brain calls them, so the tests look
// only at what this code decides: flags, nodes, bodies and movements.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/core/action.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "engine/media/sprite.h"
#include "game/actors/move_steps.h"
#include "game/actors/runner_state.h"
#include "game/combat/tags.h"
#include "tests/game/fight/still_fight_fixture.h"

namespace zorvane::testing {
namespace {

// The extent of a body's first shape (a box), as built.
eng::Size boxSizeOf(const eng::PhysicsBody* body) {
  // A missing body or one without shapes gives a zero size, so a size check then fails on its
  // numbers instead of crashing here.
  if (!body || body->getShapes().empty()) return {};
  const cpShape* shape = body->getShapes()[0]->handle();
  // The bounds start inside out, so the first vertex replaces all four of them. A box with x from
  // -10 to 10 ends with lo -10 and hi 10, giving a width of 20.
  float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
  for (int i = 0; i < cpPolyShapeGetCount(shape); ++i) {
    const cpVect v = cpPolyShapeGetVert(shape, i);
    lo[0] = std::min(lo[0], float(v.x));
    hi[0] = std::max(hi[0], float(v.x));
    lo[1] = std::min(lo[1], float(v.y));
    hi[1] = std::max(hi[1], float(v.y));
  }
  return {hi[0] - lo[0], hi[1] - lo[1]};
}
// As with boxes, no body or no shape gives 0. The first shape must be a circle, since its handle
// goes straight to Chipmunk's circle getter.
float radiusOf(const eng::PhysicsBody* body) {
  return body && !body->getShapes().empty()
             ? float(cpCircleShapeGetRadius(body->getShapes()[0]->handle()))
             : 0;
}

class RunnersTest : public StillFightFixture {
 protected:
  void SetUp() override {
    StillFightFixture::SetUp();
    eng::random().clearScript();
  }
  void TearDown() override {
    eng::random().clearScript();
    StillFightFixture::TearDown();
  }

  // Counts by tag alone. A bandit's projectile carries the same tag, so this is a count of runners
  // only while no ball is in flight.
  int runnerCount() const { return static_cast<int>(childrenTagged(layer, node::kRunner).size()); }

  // Spawns one runner of the kind asked for (0 cop, 1 bandit) and returns it.
  RunnerSprite* spawn(int kind) {
    const size_t before = childrenTagged(layer, node::kRunner).size();
    // The script must be set just before createCop, because the spawn itself consumes the draw
    // that picks the kind.
    eng::random().scriptInts({kind});
    layer->createCop(0.5f);
    auto runners = childrenTagged(layer, node::kRunner);
    EXPECT_EQ(runners.size(), before + 1);
    // The newest runner is taken to be the last tagged child. If nothing was added, or the child
    // is not a RunnerSprite, the result is null, which is why callers assert on it before use.
    return runners.size() > before ? dynamic_cast<RunnerSprite*>(runners.back()) : nullptr;
  }
  // A runner of the given kind standing at `at`, its own brain stopped.
  RunnerSprite* standing(int kind, eng::Vec2 at) {
    RunnerSprite* r = spawn(kind);
    if (!r) return nullptr;
    // A new runner already has its brain running as an action. Stopping it leaves only the calls
    // made by the test to change flags, facing or position.
    r->stopAllActions();
    r->setPosition(at);
    return r;
  }
  // Runs one brain pass at once. The choice follows what the sprite says it is, not the number the
  // test asked for.
  void think(RunnerSprite* r) { isCop(*r) ? layer->flipCop(r) : layer->flipBandit(r); }

  static RunnerState stateOf(const RunnerSprite* r) {
    const RunnerFlags& f = r->flags;
    // The four flags stand for one state, so exactly one may be set. A brain path that sets a new
    // flag without clearing the old one gives a sum of 2 and fails here.
    EXPECT_EQ(f.runnerIdle + f.runnerRunning + f.runnerStriking + f.runnerPowering, 1);
    if (f.runnerRunning) return RunnerState::Running;
    if (f.runnerStriking) return RunnerState::Striking;
    if (f.runnerPowering) return RunnerState::Powering;
    return RunnerState::Idle;
  }
};

// --- spawning ------------------------------------------------------------------

struct QuotaCase {
  int level;
  int stage;
  // For level 2 stage 3 this is 2 x 8 + 3 x 3 + 1 = 26.
  int spawned;  // level x 8 + stage x 3, plus the last one at the quota itself
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. It makes a failed case print readable text instead of raw bytes.
void PrintTo(const QuotaCase& c, std::ostream* os) {
  *os << "level " << c.level << " stage " << c.stage;
}

class RunnerQuotaTest : public RunnersTest, public ::testing::WithParamInterface<QuotaCase> {};

TEST_P(RunnerQuotaTest, SpawnsOneMoreThanTheQuotaThenStops) {
  const QuotaCase c = GetParam();
  levelValue = c.level;
  stageNumberEndless = c.stage;
  // Ten calls more than needed, to show that calls past the quota add nothing. The last successful
  // spawn is also what sets gameStarted, checked below.
  for (int i = 0; i < c.spawned + 10; ++i) layer->createCop(0.5f);
  EXPECT_EQ(runnerCount(), c.spawned);
  EXPECT_EQ(copCountEndless, c.spawned);
  EXPECT_EQ(copDeadCountEndless, c.spawned);
  EXPECT_TRUE(gameStarted);
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerQuotaTest,
                         ::testing::Values(QuotaCase{1, 1, 12}, QuotaCase{2, 3, 26},
                                           QuotaCase{5, 7, 62}));

// gameStarted acts as the gate here: while it is true createCop returns without adding a runner or
// moving the counter.
TEST_F(RunnersTest, SpawningWaitsWhileTheLevelsQuotaIsMarkedReached) {
  gameStarted = true;
  layer->createCop(0.5f);
  EXPECT_EQ(runnerCount(), 0);
  EXPECT_EQ(copCountEndless, 0);

  // The counters of a crossed level start again from 0.
  gameStarted = false;
  copCountEndless = 0;
  layer->createCop(0.5f);
  EXPECT_EQ(runnerCount(), 1);
  // This counter goes up at spawn time, together with copCountEndless, and not when a runner
  // falls.
  EXPECT_EQ(copDeadCountEndless, 1);
}

TEST_F(RunnersTest, OnStageOneLevelOneTheSpawnTimerBringsTwelveRunnersOneEveryHalfSecond) {
  p1->setPosition(-100000, 300);  // out of every runner's reach and path
  // SetUp removed every timer, so the spawn timer is put back here with the same half second
  // period the test's name promises.
  layer->schedule([this](float dt) { layer->createCop(dt); }, 0.5, "createCop");
  runSeconds(0.55);
  EXPECT_EQ(runnerCount(), 1);
  // The total is now 6.05 s, just past the twelfth tick at 6.0 s. The extra 0.05 s keeps the check
  // away from the tick itself.
  runSeconds(5.5);
  EXPECT_EQ(runnerCount(), 12);
  // The timer still fires in these two seconds, four more times, and it is the quota that holds
  // the count at twelve.
  runSeconds(2);
  EXPECT_EQ(runnerCount(), 12);
}

struct SideCase {
  int level;
  bool behindSeen;  // some runners come from behind the player
};
void PrintTo(const SideCase& c, std::ostream* os) {
  *os << "level " << c.level;
}

class RunnerSpawnSideTest : public RunnersTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(RunnerSpawnSideTest, AheadBeforeLevelFourAndAlsoBehindFromThen) {
  const SideCase c = GetParam();
  levelValue = c.level;
  // A high stage raises the quota so that enough runners appear. At level 4 it allows 4 x 8 + 7 x
  // 3 + 1 = 54, so all 40 calls spawn; at level 1 it allows 30 and the last ten calls do nothing.
  stageNumberEndless = 7;
  const float l = static_cast<float>(c.level);
  int behind = 0;
  for (int i = 0; i < 40; ++i) layer->createCop(0.5f);
  for (eng::Node* r : childrenTagged(layer, node::kRunner)) {
    const eng::Vec2 p = r->getPosition();
    // The sign of x tells the sides apart, as no runner may start inside the view. Both ranges
    // stretch with the level: at level 4 a runner behind starts 0.15 to 2 widths left of 0, and
    // one ahead at 5.4 to 5.8 widths.
    if (p.x < 0) {
      ++behind;
      EXPECT_LE(p.x, -0.15f * kW + 0.01f);
      EXPECT_GE(p.x, -0.5f * kW * l - 0.01f);
    } else {
      EXPECT_GE(p.x, 1.35f * kW * l - 0.01f);
      EXPECT_LE(p.x, 1.45f * kW * l + 0.01f);
    }
    EXPECT_GE(p.y, 0.15f * kH);
    EXPECT_LE(p.y, 0.85f * kH);
  }
  if (c.behindSeen) {
    // An even draw would put about 20 of the 40 behind. The wide limits, 9 to 31, leave room for
    // chance while still catching a side that is hardly ever chosen.
    EXPECT_GT(behind, 8);
    EXPECT_LT(behind, 32);
  } else {
    EXPECT_EQ(behind, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, RunnerSpawnSideTest,
                         ::testing::Values(SideCase{1, false}, SideCase{3, false},
                                           SideCase{4, true}, SideCase{5, true}));

TEST_F(RunnersTest, BothKindsAreDrawnAtRandom) {
  int cops = 0;
  for (int i = 0; i < 12; ++i) layer->createCop(0.5f);
  for (eng::Node* r : childrenTagged(layer, node::kRunner)) cops += isCop(*r) ? 1 : 0;
  // With an even draw, twelve runners of a single kind would turn up about once in 2048 runs.
  EXPECT_GT(cops, 0);
  EXPECT_LT(cops, 12);
}

// --- the runner's build ------------------------------------------------------------

struct BuildCase {
  int kind;  // the random draw: 0 cop, 1 bandit
  // Share of the visible height taken by 100 units of artwork: the scale is kH x share / 100, so
  // at 0.08 a picture 100 units high shows at 8 percent of kH.
  float scaleShare;
  int shadowTag;
  eng::Vec2 shadowAt;  // x: share of content width, y: multiple of the shadow's height
  eng::Vec2 barAt;     // shares of content size
};
void PrintTo(const BuildCase& c, std::ostream* os) {
  *os << (c.kind == 0 ? "cop" : "bandit");
}

class RunnerBuildTest : public RunnersTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(RunnerBuildTest, SpriteBodyShadowBarAndStrikeBox) {
  const BuildCase c = GetParam();
  RunnerSprite* r = spawn(c.kind);
  ASSERT_NE(r, nullptr);
  // The name decides which fighter the brain chases. With this one the runner goes after player 1,
  // as the brain tests below rely on.
  EXPECT_EQ(r->getName(), "101");
  EXPECT_EQ(r->getLocalZOrder(), 4);
  EXPECT_FLOAT_EQ(r->getScaleX(), kH * c.scaleShare / 100);
  EXPECT_TRUE(r->flags.runnerIdle);
  EXPECT_FALSE(r->flags.runnerRunning || r->flags.runnerStriking || r->flags.runnerPowering);
  EXPECT_GT(r->getNumberOfRunningActions(), 0u);  // its brain
  const eng::Size cs = r->getContentSize();

  eng::PhysicsBody* body = bodyOf(r);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getTag(), body::kRunner);
  EXPECT_TRUE(body->isDynamic());
  EXPECT_FALSE(body->isRotationEnabled());
  EXPECT_FALSE(body->isGravityEnabled());
  EXPECT_FLOAT_EQ(body->getMass(), 0.1f);
  EXPECT_EQ(body->getGroup(), kRunnerGroup);
  EXPECT_EQ(body->getCollisionBitmask(), kAllBits);
  EXPECT_EQ(body->getCategoryBitmask(), kAllBits);
  EXPECT_EQ(body->getContactTestBitmask(), kAllBits);
  // The body is measured against the scaled box, in the layer's units, and is smaller than the
  // picture: 0.7 of its width and 0.8 of its height.
  const eng::Size rb = r->getBoundingBox().size;
  EXPECT_NEAR(boxSizeOf(body).width, 0.7f * rb.width, 1e-3);
  EXPECT_NEAR(boxSizeOf(body).height, 0.8f * rb.height, 1e-3);
  EXPECT_FLOAT_EQ(float(cpShapeGetElasticity(body->getShapes()[0]->handle())), 0);

  eng::Node* shadow = r->getChildByTag(c.shadowTag);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(isCop(*r), c.kind == 0);
  EXPECT_EQ(shadow->getLocalZOrder(), -1);
  // The shadow is a child, so its box is in the runner's own unscaled units and is compared with
  // the content size, not with the scaled box used for the body.
  const eng::Size sb = shadow->getBoundingBox().size;
  EXPECT_NEAR(sb.width, cs.width, 1e-3);
  EXPECT_NEAR(sb.height, 0.05f * cs.height, 1e-3);
  EXPECT_NEAR(shadow->getPositionX(), c.shadowAt.x * cs.width, 1e-3);
  // The height of the shadow is its own unit here. With a shadow 0.05 of the content height, the
  // bandit's 3.5 puts it at 0.175 of that height, while the cop's -1/3 puts it slightly below the
  // lower edge.
  EXPECT_NEAR(shadow->getPositionY(), c.shadowAt.y * sb.height, 1e-3);

  auto* bar = dynamic_cast<eng::ProgressBar*>(r->getChildByTag(node::kRunnerHealthBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
  EXPECT_EQ(bar->getLocalZOrder(), 4);
  EXPECT_NEAR(bar->getBoundingBox().size.width, 0.5f * cs.width, 1e-3);
  EXPECT_NEAR(bar->getPositionX(), c.barAt.x * cs.width, 1e-3);
  EXPECT_NEAR(bar->getPositionY(), c.barAt.y * cs.height, 1e-3);

  eng::Node* box = r->getChildByTag(node::kRunnerStrikeBox);
  ASSERT_NE(box, nullptr);
  // The strike box is built with the runner but starts inert: it is hidden and its body is
  // disabled.
  EXPECT_FALSE(box->isVisible());
  EXPECT_NEAR(box->getBoundingBox().size.width, 0.4f * cs.width, 1e-3);
  EXPECT_NEAR(box->getPositionX(), cs.width, 1e-3);
  EXPECT_NEAR(box->getPositionY(), 0.75f * cs.height, 1e-3);
  eng::PhysicsBody* strike = bodyOf(box);
  ASSERT_NE(strike, nullptr);
  EXPECT_FALSE(strike->isEnabled());
  EXPECT_EQ(strike->getTag(), body::kRunnerStrikeBox);
  EXPECT_EQ(strike->getGroup(), kRunnerGroup);
  EXPECT_EQ(strike->getCollisionBitmask(), kNoBits);
  EXPECT_FALSE(strike->isGravityEnabled());
  EXPECT_FLOAT_EQ(strike->getMass(), 100);
  // The box reports its size in the runner's units while its body is sized in the layer's, so the
  // runner's scale has to be multiplied in.
  EXPECT_NEAR(boxSizeOf(strike).width, box->getBoundingBox().size.width * r->getScaleX(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunnerBuildTest,
    ::testing::Values(BuildCase{0, 0.08f, node::kCopShadow, {0.5f, -1.0f / 3}, {0.5f, 1.1f}},
                      BuildCase{1, 0.29f, node::kBanditShadow, {0.8f, 3.5f}, {0.7f, 1.25f}}));

// --- the brain ------------------------------------------------------------------------

struct ReachCase {
  int kind;
  // The brain's draw when in reach: 0 to 2 idles, 3 to 7 strikes.
  int k;
  bool gameOver;
  RunnerState expected;
};
void PrintTo(const ReachCase& c, std::ostream* os) {
  *os << (c.kind == 0 ? "cop" : "bandit") << " k " << c.k << (c.gameOver ? " game over" : "");
}

class RunnerReachTest : public RunnersTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RunnerReachTest, InReachIdlesThreeTimesInEightAndStrikesOtherwise) {
  const ReachCase c = GetParam();
  // Only 20 to the right of player 1, less than half of that fighter's own width of 92.16, so
  // either kind is in reach.
  RunnerSprite* r = standing(c.kind, {660, 300});
  ASSERT_NE(r, nullptr);
  // Starting from Running tells an idle chosen by the brain apart from a runner that was simply
  // left as it was, which matters in the game over cases.
  r->flags.runnerRunning = true;  // a state to be replaced
  r->flags.runnerIdle = false;
  gameOverCheckEndless = c.gameOver;
  eng::random().scriptInts({c.k});
  think(r);
  EXPECT_EQ(stateOf(r), c.expected);
}

// Game over blocks only the strike. A draw of 5 then changes nothing and the runner stays Running,
// while a draw of 0 still makes it idle.
INSTANTIATE_TEST_SUITE_P(
    Draws, RunnerReachTest,
    ::testing::Values(
        ReachCase{0, 0, false, RunnerState::Idle}, ReachCase{0, 2, false, RunnerState::Idle},
        ReachCase{0, 3, false, RunnerState::Striking},
        ReachCase{1, 7, false, RunnerState::Striking}, ReachCase{1, 1, false, RunnerState::Idle},
        // No strike once the game is over; the runner keeps its state.
        ReachCase{0, 5, true, RunnerState::Running}, ReachCase{1, 0, true, RunnerState::Idle}));

TEST_F(RunnersTest, ReachIsHalfOfBothBoxWidths) {
  RunnerSprite* r = standing(0, {0, 300});
  ASSERT_NE(r, nullptr);
  const float reach =
      0.5f * r->getBoundingBox().size.width + 0.5f * p1->getBoundingBox().size.width;
  // Half a unit on either side of the limit. For a cop the reach is (36.864 + 92.16) / 2 = 64.512,
  // so the gaps are about 64.0 and 65.0.
  for (float gap : {reach - 0.5f, reach + 0.5f}) {
    r->setPosition(640 - gap, 300);
    r->flags = RunnerFlags{};
    // Idle has to be cleared first, or the in-reach case would pass even if the brain did nothing.
    r->flags.runnerIdle = false;
    r->flags.runnerRunning = true;
    eng::random().scriptInts({0});  // idle when in reach; a flat step otherwise
    think(r);
    EXPECT_EQ(r->flags.runnerIdle, gap < reach) << gap;
  }
}

// Runners may come in above the street's top. One above a fighter on the
// top's edge, within reach by distance, strikes the air over its head (the
// fighter's steps keep to the street): after a while in reach there it steps
// down instead. On the street a runner in reach never stops striking.
TEST_F(RunnersTest, ARunnerAboveTheStreetInReachTooLongStepsDown) {
  const float top = moves::streetNow().top;
  struct Case {
    const char* what;
    float heightsAbove;  // the runner's place over the top, in its heights
    bool stepsDown;
  } cases[] = {
      {"well above the top", 0.6f, true},
      {"just above the top", 0.45f, true},
      {"on the street", -0.2f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::random().clearScript();
    p1->setPosition(640, top);
    RunnerSprite* r = standing(0, {640, top});
    ASSERT_NE(r, nullptr);
    const float y = top + c.heightsAbove * r->getBoundingBox().size.height;
    r->setPosition(640, y);
    int calls = 0;
    while (calls < 30 && stateOf(r) != RunnerState::Running) {
      think(r);
      ++calls;
    }
    EXPECT_EQ(stateOf(r) == RunnerState::Running, c.stepsDown) << calls << " calls";
    if (c.stepsDown) {
      EXPECT_GT(calls, 10) << "it strikes for a while first";
      runSeconds(0.8);  // "copRun" lasts 0.8 s
      EXPECT_LT(r->getPositionY(), y - 1) << "it stepped down";
    }
    r->removeFromParent();
  }
}

// A runner stacked on top of a fighter standing on the top's edge, the two
// bodies touching and their left edges lined up (where its steps bring it),
// can neither strike (its blows pass over the fighter) nor step straight down
// (the fighter's body holds it up): it comes down onto the street beside the
// fighter instead, and the two fight there.
TEST_F(RunnersTest, ARunnerStackedOnAFighterOnTheTopsEdgeComesDownBesideIt) {
  const float top = moves::streetNow().top;
  struct Case {
    const char* what;
    int kind;
    float edges;  // 0: centres lined up, 1: left edges lined up
  } cases[] = {
      {"cop, left edges lined up", 0, 1},
      {"cop, centres lined up", 0, 0},
      {"bandit, left edges lined up", 1, 1},
      {"bandit, centres lined up", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::random().clearScript();
    standAt(p1, {640, top});
    RunnerSprite* r = spawn(c.kind);  // its brain running
    ASSERT_NE(r, nullptr);
    const eng::Size rb = boxOf(r), fb = boxOf(p1);
    const float touching = radiusOf(bodyOf(p1)) + 0.5f * boxSizeOf(bodyOf(r)).height;
    r->setPosition(640 + c.edges * 0.5f * (rb.width - fb.width), top + touching);
    // Each step until it strikes from the street, for at most a minute.
    int step = 0;
    const auto strikesFromTheStreet = [&] {
      return r->getPositionY() <= top && stateOf(r) == RunnerState::Striking;
    };
    for (; step < 60 * 60 && !strikesFromTheStreet(); ++step) steps(1);
    EXPECT_TRUE(strikesFromTheStreet())
        << "after a minute at (" << r->getPositionX() << ", " << r->getPositionY() << ")";
    r->removeFromParent();
  }
}

TEST_F(RunnersTest, ARunnerWhoseFighterIsGoneStandsStill) {
  RunnerSprite* r = standing(0, {300, 300});
  ASSERT_NE(r, nullptr);
  // The brain looks its target up by tag. Once player 1 is retagged no name in the list leads to a
  // fighter, including those that hold no number at all.
  p1->setTag(node::kPlayer1Defeated);
  for (const char* name : {"101", "9903", "", "abc"}) {
    r->setName(name);
    think(r);
    EXPECT_TRUE(r->flags.runnerIdle) << name;
    EXPECT_EQ(r->getNumberOfRunningActions(), 0u) << name;
    // Player 1's node still stands to the right, so a turn to the right would mean the brain had
    // found it in spite of the new tag.
    EXPECT_FALSE(r->isFlippedX()) << name;
  }
}

TEST_F(RunnersTest, ARunnerChasesTheFighterItsNameHolds) {
  auto partner = eng::Sprite::create("images/fighters/ryu.png");
  partner->setTag(node::partnerTag(2));
  partner->setPosition(100, 300);
  layer->addChild(partner.get(), 4);
  RunnerSprite* r = standing(0, {400, 300});
  ASSERT_NE(r, nullptr);
  // This name leads to the partner tagged above. The runner stands between the two fighters, so
  // its facing alone shows which one was chosen.
  r->setName("9903");
  eng::random().scriptInts({0});
  layer->flipCop(r);
  EXPECT_TRUE(r->flags.runnerRunning);
  EXPECT_FALSE(r->isFlippedX());  // the partner is to its left, player 1 to its right
}

TEST_F(RunnersTest, ABanditThrowingLeavesItsBrainAloneButACopHasNoSuchPause) {
  for (int kind : {0, 1}) {
    RunnerSprite* r = standing(kind, {300, 300});
    ASSERT_NE(r, nullptr);
    // For a bandit this state makes the brain return at once: the flag stays set and it does not
    // turn to player 1 on its right. A cop drops the state and turns.
    setRunnerState(r, RunnerState::Powering);
    think(r);
    EXPECT_EQ(r->flags.runnerPowering, kind == 1) << kind;
    EXPECT_EQ(r->isFlippedX(), kind == 0) << kind;
  }
}

struct OddsCase {
  int stage;
  int level;
  int n;  // a throw in 1 of n + 1 brain calls out of reach; 0 never
};
void PrintTo(const OddsCase& c, std::ostream* os) {
  *os << "stage " << c.stage << " level " << c.level;
}

class BanditThrowOddsTest : public RunnersTest, public ::testing::WithParamInterface<OddsCase> {};

TEST_P(BanditThrowOddsTest, ThrowsOnceInNPlusOneCallsOutOfReach) {
  const OddsCase c = GetParam();
  stageNumberEndless = c.stage;
  levelValue = c.level;
  RunnerSprite* r = standing(1, {100, 300});
  ASSERT_NE(r, nullptr);
  constexpr int kCalls = 1200;
  int throws = 0;
  for (int i = 0; i < kCalls; ++i) {
    // Powering left over from the last call would pause the brain, and every later call would then
    // count as a throw.
    r->flags = RunnerFlags{};
    layer->flipBandit(r);
    throws += r->flags.runnerPowering ? 1 : 0;
    // Each call may start a step or a throw. Stopping it and going back to x 100 keeps every call
    // equally far out of reach, so the calls are independent.
    r->stopAllActions();
    r->setPosition(100, 300);
  }
  if (c.n == 0) {
    EXPECT_EQ(throws, 0);
  } else {
    const double expected = kCalls / (c.n + 1.0);
    // With N 20 about 57 throws are expected in 1200 calls and 40 to 74 pass; with N 5 it is 200,
    // and 140 to 260 pass.
    EXPECT_NEAR(throws, expected, expected * 0.3) << "N " << c.n;
  }
}

// These rows run from no throws at all in stage 1 up to level 2, through 1 call in 21, to 1 in 6
// at stage 7 level 3.
INSTANTIATE_TEST_SUITE_P(Stages, BanditThrowOddsTest,
                         ::testing::Values(OddsCase{1, 1, 0}, OddsCase{1, 2, 0}, OddsCase{1, 3, 20},
                                           OddsCase{2, 1, 20}, OddsCase{2, 5, 18},
                                           OddsCase{4, 4, 13}, OddsCase{5, 3, 10},
                                           OddsCase{6, 2, 10}, OddsCase{7, 3, 5}));

struct RunCase {
  const char* what;
  eng::Vec2 runnerAt;  // player 1 stands at (640, 300)
  bool steps;
  bool flipped;  // faces right
};
void PrintTo(const RunCase& c, std::ostream* os) {
  *os << c.what;
}

class RunnerRunChoiceTest : public RunnersTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunnerRunChoiceTest, StepsWhenTheTargetIsClearToASideOrAtAnotherHeight) {
  const RunCase c = GetParam();
  // The cases must lie outside the reach or the strike choice would take over. At (577, 280) the
  // sideways gap is 63 and the straight distance about 66.1, just over 64.5.
  RunnerSprite* r = standing(0, c.runnerAt);
  ASSERT_NE(r, nullptr);
  eng::random().scriptInts({0});  // a flat step, if any
  layer->flipCop(r);
  EXPECT_EQ(r->flags.runnerRunning, c.steps) << c.what;
  EXPECT_EQ(r->flags.runnerIdle, !c.steps) << c.what;
  // A step is a single action and standing still has none, so the count shows that idling starts
  // no movement.
  EXPECT_EQ(r->getNumberOfRunningActions(), c.steps ? 1u : 0u) << c.what;
  // Facing is settled whether or not a step follows: the two overlapping cases that stay put still
  // turn.
  EXPECT_EQ(r->isFlippedX(), c.flipped) << c.what;
}

// Player 1's box is 92.16 wide and high, a cop's 36.864: reach is 64.5, and
// a cop overlaps player 1 sideways from x 575.5 to 704.5. At y 280 its feet
// are between a half and a third of player 1's height below its centre.
INSTANTIATE_TEST_SUITE_P(
    Places, RunnerRunChoiceTest,
    ::testing::Values(RunCase{"far left of the target", {300, 300}, true, true},
                      RunCase{"far right of the target", {1000, 300}, true, false},
                      // Overlapping sideways at the target's height: nothing to do but turn.
                      RunCase{"overlapping, at its feet", {577, 280}, false, true},
                      RunCase{"overlapping from the right", {703, 280}, false, false},
                      // Overlapping sideways but clearly above or below it: a step.
                      RunCase{"overlapping, well above", {577, 340}, true, true},
                      RunCase{"overlapping, well below", {703, 200}, true, false}));

// --- the running step ---------------------------------------------------------------

struct StepCase {
  const char* what;
  int kind;
  eng::Vec2 runnerAt;
  eng::Vec2 targetAt;
  int draw;  // 0 flat, 1..5 slanted
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.what;
}

class RunnerStepTest : public RunnersTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(RunnerStepTest, OneRunnerWidthTowardsTheTargetOverTheRunAnimation) {
  const StepCase c = GetParam();
  RunnerSprite* r = standing(c.kind, c.runnerAt);
  ASSERT_NE(r, nullptr);
  p1->setPosition(c.targetAt);
  const eng::Size rb = r->getBoundingBox().size;
  const eng::Size tb = p1->getBoundingBox().size;
  // The formula divides by this distance, so the two points in a case must differ.
  const float dist = c.runnerAt.distance(c.targetAt);
  // Sideways the step is measured between left edges, but the distance is between centres. A cop
  // going flat from x 200 to 640 has edges 412.352 apart over a distance of 440, so it moves about
  // 34.5, slightly less than its width of 36.864.
  const float dx =
      ((c.targetAt.x - 0.5f * tb.width) - (c.runnerAt.x - 0.5f * rb.width)) * rb.width / dist;
  // Upwards the centres are used. From (200, 200) to (640, 400) the distance is about 483.3, which
  // gives 200 x 36.864 / 483.3, about 15.3.
  float dy = c.draw == 0 ? 0 : (c.targetAt.y - c.runnerAt.y) * rb.width / dist;
  const float top = 0.7f * kH;
  // The overshoot replaces the rise instead of being cut off it. A step that would end 10 above
  // the line ends 10 below its starting height, not on the line.
  if (c.runnerAt.y + dy > top) dy = top - (c.runnerAt.y + dy);

  eng::random().scriptInts({c.draw});
  // The direction arguments do not matter: the step always points at the target.
  if (c.kind == 0)
    layer->makeCopRun(r, p1, -1, -1);
  else
    layer->makeBanditRun(r, p1, +1, +1);
  runSeconds(0.4);
  // Halfway through the runner must not have arrived yet, which shows that the move is spread over
  // the animation and is not a jump.
  EXPECT_LT(std::fabs(r->getPositionX() - c.runnerAt.x), std::fabs(dx)) << c.what;
  runSeconds(0.4);  // "copRun" and "banditRun" last 0.8 s
  EXPECT_NEAR(r->getPositionX(), c.runnerAt.x + dx, 0.01f) << c.what;
  EXPECT_NEAR(r->getPositionY(), c.runnerAt.y + dy, 0.01f) << c.what;
  // Nothing may follow the step by itself: the next one comes from the brain, which is stopped
  // here.
  EXPECT_EQ(r->getNumberOfRunningActions(), 0u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RunnerStepTest,
    ::testing::Values(
        StepCase{"cop, flat", 0, {200, 300}, {640, 300}, 0},
        StepCase{"cop, slanted up", 0, {200, 200}, {640, 400}, 3},
        StepCase{"bandit, slanted down, from the right", 1, {1100, 500}, {640, 100}, 5},
        StepCase{"bandit, flat though the target is higher", 1, {200, 100}, {640, 600}, 0},
        // Passing 0.7 of the height the step drops by its overshoot.
        StepCase{"cop, slanted past the top", 0, {600, 495}, {640, 700}, 1},
        StepCase{"cop, already above the top", 0, {300, 600}, {640, 610}, 2}));

TEST_F(RunnersTest, StepsOverlapAndEarlierOnesAreNotStopped) {
  RunnerSprite* r = standing(0, {200, 300});
  ASSERT_NE(r, nullptr);
  // Each step consumes one draw, so two flat steps need two zeros.
  eng::random().scriptInts({0, 0});
  layer->makeCopRun(r, p1, 1, 1);
  runSeconds(0.4);
  layer->makeCopRun(r, p1, 1, 1);
  EXPECT_EQ(r->getNumberOfRunningActions(), 2u);
  // The first step began 0.8 s ago and is over, while the second is half done. This overlap is
  // normal in play, since the brain calls again every 0.4 s and a step lasts 0.8 s.
  runSeconds(0.4);
  EXPECT_EQ(r->getNumberOfRunningActions(), 1u);
}

TEST_F(RunnersTest, AStepOntoTheTargetItselfIsRefused) {
  // Exactly on player 1, so the distance is 0. The two calls with a null target or a null runner
  // must also return without starting anything.
  RunnerSprite* r = standing(1, {640, 300});
  ASSERT_NE(r, nullptr);
  layer->makeBanditRun(r, p1, 1, 1);
  layer->makeCopRun(r, nullptr, 1, 1);
  layer->makeCopRun(nullptr, p1, 1, 1);
  // No step of undefined direction was started (it would divide by a zero distance).
  EXPECT_EQ(r->getNumberOfRunningActions(), 0u);
}

TEST_F(RunnersTest, TheBrainRepeatsEveryHalfRunAnimation) {
  // Uses spawn and not standing, because the brain's own repeating action is what is being timed.
  RunnerSprite* r = spawn(0);
  ASSERT_NE(r, nullptr);
  r->setPosition(100, 300);
  p1->setPosition(-100000, 300);  // far to the left: every call turns it and steps
  // Turned the wrong way on purpose, so that the first brain call shows as a turn to the left
  // within a single frame.
  r->setFlippedX(true);
  runSeconds(1.0 / 60);
  EXPECT_FALSE(r->isFlippedX());
  EXPECT_TRUE(r->flags.runnerRunning);
  p1->setPosition(100000, 300);
  // About 0.397 s after the spawn, still short of the second call at 0.4 s, so the runner has not
  // noticed that player 1 changed sides. The next 0.04 s take it past that call.
  runSeconds(0.38);
  EXPECT_FALSE(r->isFlippedX());
  runSeconds(0.04);
  EXPECT_TRUE(r->isFlippedX());
}

// --- the bandit's projectile -----------------------------------------------------------

struct ThrowCase {
  bool facingRight;
  float startShareOfWidth;  // of the bandit's box, added to its x
  float travel;             // in visible widths
};
void PrintTo(const ThrowCase& c, std::ostream* os) {
  *os << (c.facingRight ? "facing right" : "facing left");
}

class BanditThrowTest : public RunnersTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(BanditThrowTest, ADarkBallFliesAcrossTheStreetAndLeaves) {
  const ThrowCase c = GetParam();
  RunnerSprite* r = standing(1, {600, 400});
  ASSERT_NE(r, nullptr);
  r->setFlippedX(c.facingRight);
  const eng::Size b = r->getBoundingBox().size;
  const size_t before = layer->getChildrenCount();
  layer->makeBanditPowerThrow(r);
  ASSERT_EQ(layer->getChildrenCount(), before + 1);

  eng::Node* ball = nullptr;
  // Runners share this tag, so the drawing order of 50 is what singles out the ball; runners sit
  // at 4.
  for (const auto& n : layer->getChildren())
    if (n->getLocalZOrder() == 50 && n->getTag() == node::kRunner) ball = n.get();
  ASSERT_NE(ball, nullptr);
  auto* emitter = dynamic_cast<eng::ParticleSystem*>(ball);
  ASSERT_NE(emitter, nullptr);
  // The ball starts below the bandit's centre by 0.15 of its height.
  const eng::Vec2 start{600 + c.startShareOfWidth * b.width, 400 - 0.15f * b.height};
  EXPECT_NEAR(ball->getPositionX(), start.x, 1e-3);
  EXPECT_NEAR(ball->getPositionY(), start.y, 1e-3);
  EXPECT_FLOAT_EQ(ball->getScaleX(), 0.5f * b.height / 100);
  EXPECT_EQ(emitter->getPositionType(), eng::ParticlePositionType::Grouped);
  const eng::ColorF start4 = emitter->getDefinition().startColor;
  EXPECT_FLOAT_EQ(start4.r, 1);
  EXPECT_FLOAT_EQ(start4.g, 1);
  EXPECT_FLOAT_EQ(start4.b, 0);

  eng::PhysicsBody* body = bodyOf(ball);
  ASSERT_NE(body, nullptr);  // a ball without a body could never hit
  EXPECT_EQ(body->getTag(), body::kEnemyPower);
  EXPECT_EQ(body->getCollisionBitmask(), kNoBits);
  EXPECT_EQ(body->getContactTestBitmask(), kAllBits);
  EXPECT_FALSE(body->isGravityEnabled());
  EXPECT_FLOAT_EQ(body->getMass(), 5);
  // The emitter itself has no size: the ball is as wide as the particles it draws.
  EXPECT_FLOAT_EQ(radiusOf(body), emitter->getDefinition().startSize * ball->getScaleX() / 2);

  // Holding a reference keeps the node alive after it leaves the layer, so its parent can still be
  // read at the end.
  eng::Ref<eng::Node> held = ball;
  p1->setPosition(-100000, 0);  // nothing in its way
  runSeconds(2.5);
  // Half of the way at half of the time, which also shows a steady speed: 0.65 of a visible width
  // after 2.5 s of a flight of 5 s.
  EXPECT_NEAR(held->getPositionX(), start.x + c.travel * kW / 2, 1.0);
  // The total is 4.9 s, so the ball must still be in the layer. At 5.1 s, past the end of the
  // flight, it must have been removed.
  runSeconds(2.4);
  EXPECT_NE(held->getParent(), nullptr);
  runSeconds(0.2);
  EXPECT_EQ(held->getParent(), nullptr);
}

// Only the throw to the left is shifted, by 0.3 of the box width to the right of the bandit's x;
// the throw to the right starts at x itself.
INSTANTIATE_TEST_SUITE_P(Sides, BanditThrowTest,
                         ::testing::Values(ThrowCase{false, 0.3f, -1.3f},
                                           ThrowCase{true, 0.0f, 1.3f}));

TEST_F(RunnersTest, NoThrowWithoutABandit) {
  const size_t before = layer->getChildrenCount();
  // A null bandit must leave the layer as it was, so the number of children is compared before and
  // after.
  layer->makeBanditPowerThrow(nullptr);
  EXPECT_EQ(layer->getChildrenCount(), before);
}

}  // namespace
}  // namespace zorvane::testing

// Contact resolution: which rule a pair of body tags picks, damage and
// defeats of player 1, partners and the villain, the wearing down and fall of
// bandits and cops, kill credits, fires that spread, launched props and
// clashes of powers. Pairs are handed to the handler in a chosen order, and
// where the order or the engine's deferred changes matter, found by the world
// during a step.
#include <gtest/gtest.h>

#include <cmath>

#include "contacts_fixture.h"
#include "engine/media/animation_cache.h"

namespace zorvane::testing {
namespace {

// The tests build a few bodies, start a contact between two of them and check the traces it
// leaves: health numbers and bars, enabled bodies, tags, credits, particle effects and removed
// nodes. A pair reaches the layer's handler through touch(), in a given order, or through the
// physics world while runSeconds() steps it. Immediate results are checked right after the
// contact, and bars, flights, fades and removals after enough time has been run, so the order of
// the checks is part of each test. Most groups are tables of rows run through one parameterised
// body.
constexpr float kFrame = 1.0f / 60;
constexpr float kStreetY = -2000;  // far below the street: nothing else touches there

// --- dispatch ---------------------------------------------------------------------------

using ContactDispatch = ContactsFixture;

// Each pair is handed over in both orders, since a rule could be found for one order alone. Both
// bodies staying enabled with no running action shows that no reaction began, and the checks after
// the loop show that no kill, damage or blast came from any row.
TEST_F(ContactDispatch, PairsWithoutARuleChangeNothing) {
  struct Row {
    int tagA, tagB;
  };
  const Row rows[] = {{101, 101}, {103, 103},   {7689, 103}, {301, 101},
                      {102, 302}, {19919, 101}, {202, 202},  {3032, 102}};
  // Each row takes the next 300 units of the line, with its two nodes 100 apart, so the nodes of
  // earlier rows, which stay in the world, do not overlap the new ones.
  float x = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.tagA) + " with " + std::to_string(row.tagB));
    eng::Node* a = addBodyNode(layer, row.tagA, row.tagA, {x, kStreetY});
    eng::Node* b = addBodyNode(layer, row.tagB, row.tagB, {x + 100, kStreetY});
    x += 300;
    EXPECT_TRUE(touch(a, b));
    EXPECT_TRUE(touch(b, a));
    EXPECT_TRUE(bodyOf(a)->isEnabled());
    EXPECT_TRUE(bodyOf(b)->isEnabled());
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
  }
  EXPECT_EQ(layer->killCount, 0);
  EXPECT_EQ(hud->fighterHealth, 100);
  EXPECT_EQ(blasts(), 0);
}

TEST_F(ContactDispatch, StrikeBoxFoundByTheWorldHitsOnce) {
  // Player 1's own punch box, switched on over a bandit.
  eng::Node* box = player1->getChildByTag(node::kPunchBox);
  ASSERT_NE(box, nullptr);
  // The box is a child of player 1, while the bandit will be a child of the layer, so the position
  // goes through world space to put the bandit right on the box.
  const eng::Vec2 at = layer->convertToNodeSpace(player1->convertToWorldSpace(box->getPosition()));
  eng::Node* bandit = addRunner(at);
  // The bandit gets a step with the box still off. The contact therefore starts when the box is
  // enabled and not when the bandit appears.
  runSeconds(kFrame);
  bodyOf(box)->setEnabled(true);
  runSeconds(3 * kFrame);
  EXPECT_FLOAT_EQ(barOf(bandit), 75);
  // The bodies may still overlap for this half second. A handler that ran on each step instead of
  // at the contact's start would wear the bar down well below 75.
  runSeconds(0.5);
  EXPECT_FLOAT_EQ(barOf(bandit), 75) << "one contact start, one hit";
  bodyOf(box)->setEnabled(false);
}

// --- damage to player-side fighters -----------------------------------------------------

enum class Victim { Player1, Partner };

// One blow on a player-side fighter. `before` and `after` are the health number, which may drop
// below zero: a kick on player 1 at 3 leaves -2, while a big power at 10 leaves 0. The bar is
// expected at zero in both cases.
struct FighterHitRow {
  const char* name;
  int hitTag;        // body tag of the box or power
  int powerNodeTag;  // node tag of a power (90908: a cannon ball); unused for boxes
  Victim victim;
  float before, after;
  bool defeated;
};

class FighterHit : public ContactsFixture, public ::testing::WithParamInterface<FighterHitRow> {
 protected:
  // As wide as player 1's bar, over it, at the top of the screen, blinking.
  void expectPlayerMark(const eng::Node& mark) {
    // The expected height is a tenth of the screen width plus twice the bar's height. With a width
    // of 1280 and a bar 20 high that is 128 + 40 = 168, and the centre lies 84 below the top edge,
    // so the mark touches the top.
    const eng::Rect bar = hud->fighterHealthBar->getBoundingBox();
    const eng::Rect box = mark.getBoundingBox();
    EXPECT_NEAR(box.size.width, bar.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, kW * 0.1f + 2 * bar.size.height, 1e-3);
    EXPECT_FLOAT_EQ(mark.getPositionX(), hud->fighterHealthBar->getPositionX());
    EXPECT_NEAR(mark.getPositionY(), kH - box.size.height / 2, 1e-3);
    EXPECT_EQ(mark.getLocalZOrder(), 55);
    EXPECT_EQ(mark.getNumberOfRunningActions(), 1u);
  }

  // Separates the two kinds of hitter, which end differently: a strike box stays enabled and makes
  // its attacker bleed, while a power is disabled at once and removed later.
  static bool isBox(int tag) {
    return tag == body::kVillainPunchBox || tag == body::kVillainKickBox ||
           tag == body::kRunnerStrikeBox;
  }
  // The box on its attacker (a villain stand-in or a runner), or a power.
  eng::Node* makeHitter(const FighterHitRow& row) {
    if (!isBox(row.hitTag))
      return addPower(row.hitTag, {400, kStreetY}, node::kVillain, row.powerNodeTag);
    // A strike box needs an attacker as its parent, because the blood is expected there. The
    // runner's box hangs on a runner and the villain's boxes on a node with a villain body.
    eng::Node* attacker = row.hitTag == body::kRunnerStrikeBox
                              ? static_cast<eng::Node*>(addRunner({400, kStreetY}))
                              : addBodyNode(layer, 5555, body::kVillain, {400, kStreetY});
    return addBodyNode(attacker, row.hitTag, row.hitTag, {35, 50});
  }
  // Counts the sprites at z-order 55 in the HUD, the level of the defeat marks. A partner's mark
  // does not carry the tag of player 1's, so it is recognised by this level and by the count
  // growing by one.
  size_t deadMarks() const {
    size_t n = 0;
    for (const auto& c : hud->getChildren())
      if (c->getLocalZOrder() == 55 && dynamic_cast<eng::Sprite*>(c.get())) ++n;
    return n;
  }
};

// A null `record` stands for player 1, whose health and bar live in the HUD; a partner keeps both
// in its data record. The later choices between the two follow from that.
TEST_P(FighterHit, TakesItsAmountShowsItOnTheBarAndFallsAtZero) {
  const FighterHitRow& row = GetParam();
  eng::Node* victim = player1;
  DataSet* record = nullptr;
  if (row.victim == Victim::Partner) {
    victim = addPartner(2, {100, kStreetY}, row.before);
    record = dataSet[2].get();
  } else {
    hud->fighterHealth = row.before;
  }
  eng::Node* hitter = makeHitter(row);
  const size_t marksBefore = deadMarks();

  eng::ProgressBar* bar = record ? dynamic_cast<eng::ProgressBar*>(record->healthBar.get())
                                 : hud->fighterHealthBar.get();
  ASSERT_NE(bar, nullptr);
  // Taken before the contact because the bar may already have running actions; the hit has to add
  // exactly one.
  const size_t barActions = bar->getNumberOfRunningActions();
  EXPECT_TRUE(touch(victim, hitter));
  const float health = record ? record->health : hud->fighterHealth;
  EXPECT_FLOAT_EQ(health, row.after);
  EXPECT_EQ(bar->getNumberOfRunningActions(), barActions + 1) << "the bar follows the number";
  // A beaten player 1 ends the fight, which may stop the clock of every
  // node; what follows in time is checked where the fight goes on.
  const bool fightGoesOn = !(row.defeated && row.victim == Victim::Player1);
  runSeconds(2 * kFrame);
  if (fightGoesOn) {
    // A health of -2 shows as an empty bar, so the expected percentage is cut off at 0.
    EXPECT_FLOAT_EQ(bar->getPercentage(), std::max(row.after, 0.0f));
  }

  if (row.victim == Victim::Partner) {
    // The two kinds of mark exclude each other: a beaten partner adds an untagged one and must
    // leave the tagged place of player 1's mark empty.
    EXPECT_EQ(deadMarks() - marksBefore, row.defeated ? 1u : 0u);
    EXPECT_EQ(hud->getChildByTag(node::kDeadMark), nullptr);
  } else {
    auto marks = childrenTagged(hud, node::kDeadMark);
    ASSERT_EQ(marks.size(), row.defeated ? 1u : 0u);
    if (row.defeated) expectPlayerMark(*marks[0]);
  }

  if (isBox(row.hitTag)) {
    // Blood on the attacker at the box.
    auto blood = particlesOf(hitter->getParent());
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_EQ(blood[0]->getTotalParticles(), 3);
    // Box and blood share the attacker as parent, so their local positions can be compared
    // directly.
    EXPECT_EQ(blood[0]->getPosition(), hitter->getPosition());
    EXPECT_TRUE(bodyOf(hitter)->isEnabled()) << "a strike box stays on";
    runSeconds(0.8);
    if (fightGoesOn) {
      EXPECT_TRUE(particlesOf(hitter->getParent()).empty());
    }
  } else {
    // The power is switched off in the contact but still has its parent. It leaves the layer
    // within the next second, which gives its ending time to play.
    EXPECT_FALSE(bodyOf(hitter)->isEnabled());
    EXPECT_FALSE(isGone(hitter));
    runSeconds(1.0);
    if (fightGoesOn) {
      EXPECT_TRUE(isGone(hitter));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FighterHit,
    ::testing::Values(
        FighterHitRow{"VillainPunchOnPlayer1", 302, 0, Victim::Player1, 100, 95, false},
        FighterHitRow{"VillainKickLeavesPlayer1BelowZero", 502, 0, Victim::Player1, 3, -2, true},
        FighterHitRow{"RunnerBlowOnPlayer1", 7689, 0, Victim::Player1, 50, 45, false},
        FighterHitRow{"EnemyPowerOnPlayer1", 202, 202, Victim::Player1, 100, 80, false},
        FighterHitRow{"BigPowerStopsAtZero", 3032, 3032, Victim::Player1, 10, 0, true},
        FighterHitRow{"VillainPunchOnPartner", 302, 0, Victim::Partner, 50, 45, false},
        FighterHitRow{"RunnerBlowDefeatsPartner", 7689, 0, Victim::Partner, 5, 0, true},
        FighterHitRow{"EnemyPowerDefeatsPartner", 202, 202, Victim::Partner, 4, 0, true},
        FighterHitRow{"BigPowerOnPartner", 3032, 3032, Victim::Partner, 100, 75, false}),
    [](const auto& info) { return std::string(info.param.name); });

using FighterHitEdges = ContactsFixture;

TEST_F(FighterHitEdges, CannonBallBurnsPlayer1BrieflyAndRingsOnTheBall) {
  // A cannon ball has the same body tag as an ordinary enemy power and differs by its node tag.
  // Owner 0 gives it an empty name, so nobody is its thrower.
  eng::Node* ball = addPower(body::kEnemyPower, {400, kStreetY}, 0, node::kCannonBall);
  EXPECT_TRUE(touch(ball, player1));
  EXPECT_FLOAT_EQ(hud->fighterHealth, 80);
  auto* fire = dynamic_cast<eng::ParticleSystem*>(player1->getChildByTag(node::kBurning));
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->isBlendAdditive());
  EXPECT_EQ(fire->getPositionType(), eng::ParticlePositionType::Relative);
  EXPECT_FLOAT_EQ(fire->getEmissionRate(), 25);
  EXPECT_FLOAT_EQ(fire->getPositionX(), player1->getContentSize().width * 0.5f);
  auto ring = particlesOf(ball);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0]->getLocalZOrder(), 100);
  EXPECT_EQ(ring[0]->getPositionType(), eng::ParticlePositionType::Grouped);
  // The fire has to be gone after 0.85 s, the ball after 1.05 s in total.
  runSeconds(0.85);
  EXPECT_EQ(player1->getChildByTag(node::kBurning), nullptr);
  runSeconds(0.2);
  EXPECT_TRUE(isGone(ball));
}

TEST_F(FighterHitEdges, UnknownFighterTakesNothingButBleedsTheAttacker) {
  // The body says player-side fighter, but the node tag belongs neither to player 1 nor to a
  // record. The rule for the pair is still picked, by body tag, so there is blood but no one whose
  // health could drop.
  eng::Node* stranger =
      addBodyNode(layer, node::kOtherDefeated, body::kPlayerSideFighter, {100, kStreetY});
  eng::Node* villain = addBodyNode(layer, 5555, body::kVillain, {400, kStreetY});
  eng::Node* box = addBodyNode(villain, 302, body::kVillainPunchBox, {35, 50});
  EXPECT_TRUE(touch(box, stranger));
  EXPECT_EQ(hud->fighterHealth, 100);
  for (const auto& record : dataSet) EXPECT_EQ(record->health, 100);
  EXPECT_EQ(particlesOf(villain).size(), 1u);
}

TEST_F(FighterHitEdges, BeatenPlayer1IsNotBeatenAgain) {
  hud->fighterHealth = 3;
  eng::Node* villain = addBodyNode(layer, 5555, body::kVillain, {400, kStreetY});
  eng::Node* box = addBodyNode(villain, 302, body::kVillainPunchBox, {35, 50});
  touch(player1, box);
  ASSERT_FLOAT_EQ(hud->fighterHealth, -2);
  // Still tagged 101 if the defeat reaction has not retagged it yet.
  player1->setTag(node::kPlayer1);
  // With the tag put back, the number below zero is what tells the handler that player 1 is
  // already beaten. A second defeat would show as another 5 lost or a second mark.
  touch(player1, box);
  EXPECT_FLOAT_EQ(hud->fighterHealth, -2);
  EXPECT_EQ(childrenTagged(hud, node::kDeadMark).size(), 1u);
}

// --- the villain --------------------------------------------------------------------------

enum class By { Player1, Partner };

// One hit on the villain. `kills` counts for player 1 and `partnerHits` for the partner in slot 3.
// The rows expect a credit only where a strike brings the health to 0: a punch from 2 to 0 gives
// one, a power from 5 to 0 gives none.
struct VillainHitRow {
  const char* name;
  int hitTag;  // 301/501 a strike box, 201/3031 a power
  By by;
  bool burning;
  float before, after;
  bool defeated;
  int kills, partnerHits;
};

class VillainHit : public ContactsFixture, public ::testing::WithParamInterface<VillainHitRow> {};

TEST_P(VillainHit, LosesItsAmountFallsAtZeroAndCreditsOnlyStrikes) {
  const VillainHitRow& row = GetParam();
  eng::Node* villain = addVillain({600, kStreetY}, row.before);
  eng::Node* attacker = row.by == By::Player1 ? player1 : addPartner(3, {100, kStreetY}, 100);
  const bool strike = row.hitTag == body::kPunchBox || row.hitTag == body::kKickBox;
  eng::Node* hitter = nullptr;
  if (strike) {
    hitter = row.by == By::Player1 ? attacker->getChildByTag(row.hitTag)
                                   : addBodyNode(attacker, row.hitTag, row.hitTag, {60, 90});
  } else {
    // The power carries its thrower's tag as its name. The thrower is thus known here, and a
    // missing credit is down to the rule and not to a lost name.
    hitter = addPower(row.hitTag, {300, kStreetY}, attacker->getTag());
    if (row.burning) markBurning(hitter);
  }
  ASSERT_NE(hitter, nullptr);

  EXPECT_TRUE(touch(hitter, villain));
  DataSet& record = *dataSet[kOpponentSlot];
  EXPECT_FLOAT_EQ(record.health, row.after);
  // A defeat shows twice: the node is retagged and its body is disabled. The next contact then no
  // longer finds a standing villain.
  EXPECT_EQ(villain->getTag(), row.defeated ? node::kOtherDefeated : node::kVillain);
  EXPECT_EQ(bodyOf(villain)->isEnabled(), !row.defeated);
  EXPECT_EQ(layer->killCount, row.kills);
  EXPECT_EQ(dataSet[3]->hitsLanded, row.partnerHits);
  // Unlike a power that hits a player-side fighter, this one is removed within the contact itself.
  EXPECT_EQ(isGone(hitter), !strike) << "a power ends on the villain";
  EXPECT_EQ(villain->getChildByTag(node::kBurning) != nullptr, row.burning);
  runSeconds(2 * kFrame);
  auto* bar = dynamic_cast<eng::ProgressBar*>(record.healthBar.get());
  EXPECT_FLOAT_EQ(bar->getPercentage(), row.after);
  // Together with the two frames above this passes the 2 s of the burn, counted from the contact.
  runSeconds(2.0);
  EXPECT_EQ(villain->getChildByTag(node::kBurning), nullptr) << "a burn lasts 2 s";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, VillainHit,
    ::testing::Values(
        VillainHitRow{"Player1Punch", 301, By::Player1, false, 50, 48, false, 0, 0},
        VillainHitRow{"Player1PunchWins", 301, By::Player1, false, 2, 0, true, 1, 0},
        VillainHitRow{"PartnerKickWins", 501, By::Partner, false, 2, 0, true, 0, 1},
        VillainHitRow{"PowerWinsWithoutCredit", 201, By::Player1, false, 5, 0, true, 0, 0},
        VillainHitRow{"PartnerBigPower", 3031, By::Partner, false, 50, 45, false, 0, 0},
        VillainHitRow{"BurningPowerSetsFire", 201, By::Player1, true, 50, 45, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using VillainEdges = ContactsFixture;

TEST_F(VillainEdges, BeatenVillainIsNotCreditedTwice) {
  eng::Node* villain = addVillain({600, kStreetY}, 2);
  eng::Node* box = player1->getChildByTag(node::kPunchBox);
  touch(box, villain);
  // The first hit took the last 2 points. This one meets a villain already retagged and disabled
  // and must not raise the count to 2.
  touch(box, villain);
  EXPECT_EQ(layer->killCount, 1);
}

// --- bandits and cops: strikes ------------------------------------------------------------

struct WearRow {
  const char* name;
  bool cop;
  int boxTag;
  std::vector<float> bars;  // after each hit that leaves it standing
};

// Adds a way to tell which animation a runner is in, by looking for the picture it shows among the
// frames of a cached animation.
class RunnerStrike : public ContactsFixture, public ::testing::WithParamInterface<WearRow> {
 protected:
  // Which frame of the animation cached under `key` the runner shows; -1 none.
  static int frameShown(const eng::Node* runner, const char* key) {
    const auto* sprite = dynamic_cast<const eng::Sprite*>(runner);
    const eng::Animation* a = eng::AnimationCache::get().getAnimation(key);
    if (!sprite || !a) return -1;
    const eng::Ref<eng::RefCounted> shown = sprite->getAnimationFrame();
    // Frames are compared by identity and not by content, so two animations are told apart unless
    // they share a frame object.
    for (size_t i = 0; i < a->getFrames().size(); ++i)
      if (a->getFrames()[i].get() == shown.get()) return static_cast<int>(i);
    return -1;
  }
  static bool showsFrameOf(const eng::Node* runner, const char* key) {
    return frameShown(runner, key) >= 0;
  }
};

// A bar at zero does not mean defeat; the hit that finds it there does. A punch takes 25, so a
// bandit goes 75, 50, 25, 0 and falls at the fifth. A kick takes 35, so a cop goes 65, 30, 0, with
// the last step cut off at zero, and falls at the fourth.
TEST_P(RunnerStrike, BarWearsDownAndTheNextHitDefeats) {
  const WearRow& row = GetParam();
  eng::Node* runner = addRunner({500, kStreetY}, row.cop);
  eng::Node* box = player1->getChildByTag(row.boxTag);
  for (float expected : row.bars) {
    EXPECT_TRUE(touch(box, runner));
    // The hit changes the bar through an action, which needs a step before the new percentage can
    // be read.
    runSeconds(2 * kFrame);
    EXPECT_FLOAT_EQ(barOf(runner), expected);
    EXPECT_TRUE(bodyOf(runner)->isEnabled());
    // The frame has to come from the runner's own kind and not from the other, so a cop shown with
    // the bandit's pictures fails as well.
    EXPECT_TRUE(showsFrameOf(runner, row.cop ? "copGotHit" : "banditGotHit"));
    EXPECT_FALSE(showsFrameOf(runner, row.cop ? "banditGotHit" : "copGotHit"));
  }
  EXPECT_EQ(layer->killCount, 0);
  // The finishing hit comes with the runner as first body, while the earlier ones had the box
  // first; both orders must lead to the same rule.
  touch(runner, box);
  EXPECT_FALSE(bodyOf(runner)->isEnabled());
  // Only the fall and its animation are left: the knock-back was stopped.
  EXPECT_EQ(runner->getNumberOfRunningActions(), 2u);
  runSeconds(0.2);  // past the first frame, which the got-hit picture shares
  EXPECT_EQ(frameShown(runner, row.cop ? "copGotDead" : "banditGotDead"), 1);
  EXPECT_EQ(layer->killCount, 1);
  touch(box, runner);  // a falling runner takes no more hits
  EXPECT_EQ(layer->killCount, 1);
  // By now 2.9 s have passed since the fall began and the runner is still there; 0.2 s later, at
  // 3.1 s, it has to be gone. The removal is thus pinned to about 3 s.
  runSeconds(2.7);
  EXPECT_FALSE(isGone(runner));
  runSeconds(0.2);
  EXPECT_TRUE(isGone(runner));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunnerStrike,
    ::testing::Values(WearRow{"BanditPunchedFiveTimes", false, 301, {75, 50, 25, 0}},
                      WearRow{"CopKickedFourTimes", true, 501, {65, 30, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// `k` and `fraction` replace the two random draws of a knock-back. The times fit a base of 0.2 s
// plus a part of the range, 0.9 s for a punch and 0.2 s for a kick: a punch with 0.5 takes 0.65 s,
// a kick with 0.75 takes 0.35 s.
struct KnockRow {
  const char* name;
  int boxTag;
  bool boxFirst;
  bool runnerOnRight;
  int k;            // scripted push share, percent of the width
  double fraction;  // scripted share of the time range
  float seconds;    // the time that gives
};

class RunnerKnock : public ContactsFixture, public ::testing::WithParamInterface<KnockRow> {};

TEST_P(RunnerKnock, PushedAwayFromTheAttackerOverTheDrawnTime) {
  const KnockRow& row = GetParam();
  eng::Node* attacker = addPartner(1, {1000, kStreetY}, 100);
  eng::Node* box = addBodyNode(attacker, row.boxTag, row.boxTag, {60, 90});
  // The attacker stands at x = 1000, so the runner is 400 to its right or to its left. The side
  // alone has to decide the direction, whichever body comes first.
  const float x0 = row.runnerOnRight ? 1400 : 600;
  eng::Node* runner = addRunner({x0, kStreetY});
  // The draws are scripted before the contact because the handler takes them during it.
  eng::random().scriptInts({row.k});
  eng::random().scriptFractions({row.fraction});
  if (row.boxFirst) {
    touch(box, runner);
  } else {
    touch(runner, box);
  }
  // The push is `k` percent of the runner's width of 40, away from the attacker: k = 50 on the
  // right gives +20, from 1400 to 1420, and k = 40 on the left gives -16, from 600 to 584.
  const float dx = (row.runnerOnRight ? 1 : -1) * 40.0f * row.k / 100;
  // The duration is caught from both sides: two frames before its end the runner must still be off
  // its goal, and two frames after it the runner must have arrived.
  runSeconds(row.seconds - 2 * kFrame);
  EXPECT_GT(std::fabs(runner->getPositionX() - (x0 + dx)), 0.01f) << "still moving";
  runSeconds(4 * kFrame);
  EXPECT_NEAR(runner->getPositionX(), x0 + dx, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunnerKnock,
    ::testing::Values(KnockRow{"PunchBoxFirst", 301, true, true, 50, 0.0, 0.2f},
                      KnockRow{"PunchRunnerFirst", 301, false, false, 40, 0.5, 0.65f},
                      KnockRow{"KickRunnerFirst", 501, false, true, 80, 0.5, 0.3f},
                      KnockRow{"KickBoxFirst", 501, true, false, 60, 0.75, 0.35f}),
    [](const auto& info) { return std::string(info.param.name); });

struct CreditRow {
  const char* name;
  int attackerTag;  // 101 player 1, 9902 the partner of slot 1, else nobody
  int kills, partnerHits;
};

// Defeats one runner per row and looks at who is credited: player 1 through the layer's kill
// count, a partner through the `hitsLanded` of its record.
class RunnerCredit : public ContactsFixture, public ::testing::WithParamInterface<CreditRow> {};

TEST_P(RunnerCredit, DefeatGoesToTheAttacker) {
  const CreditRow& row = GetParam();
  // The partner is present in each row, so a credit that went to it wrongly would show in its
  // record.
  addPartner(1, {100, kStreetY}, 100);
  eng::Node* attacker =
      row.attackerTag == node::kPlayer1 ? player1 : layer->getChildByTag(node::partnerTag(1));
  // For any other tag a new fighter is made. It has the body of a player-side fighter but matches
  // no record, so its kill must count for nobody.
  if (row.attackerTag != node::kPlayer1 && row.attackerTag != node::partnerTag(1))
    attacker = addBodyNode(layer, row.attackerTag, body::kPlayerSideFighter, {200, kStreetY});
  // The node tag is not that of a punch box; the body tag is. The hit works all the same, because
  // rules are picked by body tag.
  eng::Node* box = addBodyNode(attacker, 5301, body::kPunchBox, {60, 90});
  // The bar starts at 0, so the first strike already defeats the runner.
  eng::Node* runner = addRunner({500, kStreetY}, false, 0);
  touch(box, runner);
  EXPECT_FALSE(bodyOf(runner)->isEnabled());
  EXPECT_EQ(layer->killCount, row.kills);
  EXPECT_EQ(dataSet[1]->hitsLanded, row.partnerHits);
  for (size_t i : {0u, 2u, 3u, 4u, 5u, 6u}) EXPECT_EQ(dataSet[i]->hitsLanded, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, RunnerCredit,
                         ::testing::Values(CreditRow{"Player1", 101, 1, 0},
                                           CreditRow{"Partner", 9902, 0, 1},
                                           CreditRow{"BeatenFighter", 554328, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- bandits and cops: powers ---------------------------------------------------------------

enum class Owner { Player1, Partner, Nameless, Unknown };

// One power on a runner. `dx` is the flight in units, for a width of 40: 120, three widths, with
// 25 in the owner's meter and 80, two widths, with 1 or 0.5. Burning powers and powers whose
// thrower is not found give no flight.
struct RunnerPowerRow {
  const char* name;
  int powerTag;
  Owner owner;
  bool burning;
  bool powerOnLeft;
  float ownerPower;  // player 1's meter or the partner's power
  float dx;          // the runner's flight (width 40)
  int kills, partnerHits;
};

class RunnerPower : public ContactsFixture, public ::testing::WithParamInterface<RunnerPowerRow> {
 protected:
  // Turns the row's owner into the tag that addPower writes as the power's name. 0 becomes an
  // empty name, and 9999 a name that belongs to no fighter in the test. These are two different
  // ways of having no thrower.
  int ownerTag(Owner o) {
    switch (o) {
      case Owner::Player1:
        return node::kPlayer1;
      case Owner::Partner:
        return node::partnerTag(4);
      case Owner::Nameless:
        return 0;
      case Owner::Unknown:
        return 9999;
    }
    return 0;
  }
};

TEST_P(RunnerPower, KillsAtOnceCreditsTheThrowerAndThrowsTheRunner) {
  const RunnerPowerRow& row = GetParam();
  addPartner(4, {100, kStreetY}, 100);
  // Both places where an owner's power is kept get the same value, so the length of the flight
  // depends on the row alone and not on which owner is asked.
  dataSet[4]->power = row.ownerPower;
  hud->fighterPower = row.ownerPower;
  const float x0 = 800;
  eng::Node* runner = addRunner({x0, kStreetY}, true, 100);
  eng::Node* power =
      addPower(row.powerTag, {row.powerOnLeft ? 500.f : 1100.f, kStreetY}, ownerTag(row.owner));
  // The burn mark has to be on the power before the contact, since the handler decides between
  // fire and flight during it.
  if (row.burning) markBurning(power);

  EXPECT_TRUE(touch(power, runner));
  EXPECT_FALSE(bodyOf(runner)->isEnabled());
  EXPECT_EQ(layer->killCount, row.kills);
  EXPECT_EQ(dataSet[4]->hitsLanded, row.partnerHits);
  for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u}) EXPECT_EQ(dataSet[i]->hitsLanded, 0);
  const bool big = row.powerTag == body::kPlayerBigPower;
  // A small power ends within the contact. A big one stays, but its body is retagged as a normal
  // power, so the next runner it meets is its last.
  EXPECT_EQ(isGone(power), !big);
  if (big) {
    EXPECT_EQ(bodyOf(power)->getTag(), body::kPlayerPower) << "flies on as a normal power";
    EXPECT_TRUE(bodyOf(power)->isEnabled());
  }
  // The runner may carry a fire as well, so the ring is picked by its z-order of 100 and not by
  // being the first particle system found.
  auto* ring = [&]() -> eng::ParticleSystem* {
    for (auto* p : particlesOf(runner))
      if (p->getLocalZOrder() == 100) return p;
    return nullptr;
  }();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->getPositionType(), eng::ParticlePositionType::Grouped);

  auto* fire = runner->getChildByTag(node::kBurning);
  ASSERT_EQ(fire != nullptr, row.burning);
  if (fire) {
    // The fire carries a burn mark and a body with a player power's tag. To the contact rules it
    // is therefore a burning power itself, and this is how fire jumps to the next runner.
    EXPECT_NE(fire->getChildByTag(node::kBurning), nullptr) << "the fire itself burns";
    ASSERT_NE(bodyOf(fire), nullptr);
    EXPECT_EQ(bodyOf(fire)->getTag(), body::kPlayerPower);
    EXPECT_EQ(bodyOf(fire)->getCollisionBitmask(), kAllBits);
  }
  runSeconds(2 * kFrame);
  EXPECT_FLOAT_EQ(barOf(runner), 0);
  // The flight is over after about 0.63 s, well before the runner leaves, so its final place can
  // still be read.
  runSeconds(0.6);
  EXPECT_NEAR(runner->getPositionX(), x0 + row.dx, 1e-3);
  runSeconds(1.5);
  EXPECT_TRUE(isGone(power)) << "a big power fades out within 2 s";
  // About 3.13 s after the contact, just past the 3 s a fallen runner remains.
  runSeconds(1.0);
  EXPECT_TRUE(isGone(runner));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunnerPower,
    ::testing::Values(
        RunnerPowerRow{"Player1PowerFromTheLeft", 201, Owner::Player1, false, true, 25, 120, 1, 0},
        RunnerPowerRow{"Player1PowerFromTheRight", 201, Owner::Player1, false, false, 25, -120, 1,
                       0},
        RunnerPowerRow{"WeakPlayer1Power", 201, Owner::Player1, false, true, 1, 80, 1, 0},
        RunnerPowerRow{"PartnerBigPower", 3031, Owner::Partner, false, true, 0.5f, 80, 0, 1},
        RunnerPowerRow{"BurningPowerNoFlight", 201, Owner::Player1, true, true, 25, 0, 1, 0},
        RunnerPowerRow{"BurningPartnerPower", 3031, Owner::Partner, true, true, 50, 0, 0, 1},
        RunnerPowerRow{"NamelessFireCreditsNobody", 201, Owner::Nameless, true, true, 25, 0, 0, 0},
        RunnerPowerRow{"UnknownThrower", 201, Owner::Unknown, false, true, 25, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct EnemyPowerRow {
  const char* name;
  int powerTag;
  // This decides the outcome where the body tag cannot: three rows have body tag 202, but the node
  // tag 103 marks a bandit's shot, which does nothing to other runners.
  int powerNodeTag;
  bool cop;
  bool burns;
};

class EnemyPowerOnRunner : public ContactsFixture,
                           public ::testing::WithParamInterface<EnemyPowerRow> {};

// A row either burns or passes through, so `burns` alone predicts both bodies, the fire and the
// two removals. Enemy powers never give a credit here, and the bar stays full even when the runner
// is killed.
TEST_P(EnemyPowerOnRunner, VillainPowersBurnRunnersBanditShotsPassThrough) {
  const EnemyPowerRow& row = GetParam();
  eng::Node* runner = addRunner({800, kStreetY}, row.cop, 100);
  eng::Node* power = addPower(row.powerTag, {500, kStreetY}, node::kVillain, row.powerNodeTag);
  EXPECT_TRUE(touch(runner, power));
  EXPECT_EQ(bodyOf(runner)->isEnabled(), !row.burns);
  EXPECT_EQ(bodyOf(power)->isEnabled(), !row.burns);
  EXPECT_EQ(runner->getChildByTag(node::kBurning) != nullptr, row.burns);
  EXPECT_EQ(layer->killCount, 0);
  for (const auto& record : dataSet) EXPECT_EQ(record->hitsLanded, 0);
  runSeconds(2 * kFrame);
  EXPECT_FLOAT_EQ(barOf(runner), 100) << "no bar change";
  runSeconds(1.0);
  EXPECT_EQ(isGone(power), row.burns);
  runSeconds(2.1);
  EXPECT_EQ(isGone(runner), row.burns);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EnemyPowerOnRunner,
    ::testing::Values(EnemyPowerRow{"VillainPowerOnCop", 202, 202, true, true},
                      EnemyPowerRow{"VillainBigPowerOnBandit", 3032, 3032, false, true},
                      EnemyPowerRow{"CannonBallOnBandit", 202, 90908, false, true},
                      EnemyPowerRow{"BanditShotOnBandit", 202, 103, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

using RunnerFire = ContactsFixture;

TEST_F(RunnerFire, FireOfABurningRunnerKillsTheNextAndEnds) {
  // A fiery ice emitter (reports only) thrown by player 1 kills the first
  // bandit; its fire, found by the world, kills a second one standing in it.
  eng::Node* emitter = addPower(body::kPlayerBigPower, {300, kStreetY}, node::kPlayer1);
  // Without collision bits the emitter reports contacts but pushes nothing, so the bandits stay
  // where the test puts them.
  bodyOf(emitter)->setCollisionBitmask(kNoBits);
  markBurning(emitter);
  eng::Node* first = addRunner({800, kStreetY});
  touch(emitter, first);
  eng::Node* fire = first->getChildByTag(node::kBurning);
  ASSERT_NE(fire, nullptr);
  // The fire is a child of the first bandit; its place is converted to the layer's space so that
  // the second bandit stands exactly in it.
  const eng::Vec2 fireAt =
      layer->convertToNodeSpace(first->convertToWorldSpace(fire->getPosition()));
  eng::Node* second = addRunner(fireAt);
  // No touch() here: the world has to find the fire's body and the second bandit by itself, a few
  // steps after the first contact added that body.
  runSeconds(3 * kFrame);
  EXPECT_FALSE(bodyOf(second)->isEnabled());
  EXPECT_NE(second->getChildByTag(node::kBurning), nullptr);
  EXPECT_EQ(first->getChildByTag(node::kBurning), nullptr) << "the first fire is spent";
  EXPECT_EQ(layer->killCount, 1) << "a nameless fire's kill is nobody's";
  runSeconds(3.2);
  EXPECT_TRUE(isGone(first));
  EXPECT_TRUE(isGone(second));
}

TEST_F(RunnerFire, BigPowerThroughALineKillsTwoAndEndsOnTheSecond) {
  // Found by the world as the power flies: the first bandit turns it into a
  // normal power, which ends on the second; the third is left standing.
  eng::Node* power = addPower(body::kPlayerBigPower, {400, kStreetY}, node::kPlayer1);
  bodyOf(power)->setMass(500);
  eng::Node* line[] = {addRunner({600, kStreetY}), addRunner({700, kStreetY}),
                       addRunner({800, kStreetY})};
  // The power moves at 600 a second from 400 towards 1000, so its path would cross all three
  // bandits. With widths of 30 and 40 it meets the first when the centres are 35 apart, at x =
  // 565, after about 0.28 s.
  power->runAction(eng::MoveBy::create(1.0, {600, 0}));
  runSeconds(1.0);
  EXPECT_TRUE(isGone(power));
  EXPECT_FALSE(bodyOf(line[0])->isEnabled());
  EXPECT_FALSE(bodyOf(line[1])->isEnabled());
  EXPECT_TRUE(bodyOf(line[2])->isEnabled());
  EXPECT_FLOAT_EQ(barOf(line[2]), 100);
  // Both kills count for player 1, so the power still names its thrower after the first contact
  // has turned it into a normal one.
  EXPECT_EQ(layer->killCount, 2);
}

// --- loose props --------------------------------------------------------------------------

struct PropRow {
  const char* name;
  int hitTag;  // 301 is player 1's own punch box
  bool propOnLeft;
  bool hitterRemoved;
};

class PropStruck : public ContactsFixture, public ::testing::WithParamInterface<PropRow> {
 protected:
  eng::Node* addProp(eng::Vec2 at) {
    eng::Node* prop = addBodyNode(layer, node::kLooseProp, body::kLooseProp, at, "", {50, 60});
    // The prop starts out static. The launch has to make it dynamic, which the test checks after
    // the flight.
    bodyOf(prop)->setDynamic(false);
    auto fire = eng::ParticleSystem::createFire();
    fire->setPosition(25, 50);
    prop->addChild(fire.get(), 0, node::kPropFire);
    return prop;
  }
};

TEST_P(PropStruck, FliesAwayFromTheHitAndBurnsForThePlayerSide) {
  const PropRow& row = GetParam();
  eng::Node* hitter = row.hitTag == body::kPunchBox
                          ? player1->getChildByTag(node::kPunchBox)
                          : addPower(row.hitTag, {1000, kStreetY}, node::kPlayer1);
  // A punch box sits in player 1's space and a power in the layer's. Going through the parent
  // covers both and gives a place that can be compared with the prop's.
  const eng::Vec2 hitAt =
      layer->convertToNodeSpace(hitter->getParent()->convertToWorldSpace(hitter->getPosition()));
  // The prop is 300 to one side of the hit, so just the side matters and the world finds no
  // contact of its own. With the punch box it also stands far below player 1, away from the
  // street.
  const eng::Vec2 propAt{hitAt.x + (row.propOnLeft ? -300.f : 300.f),
                         row.hitTag == body::kPunchBox ? kStreetY : hitAt.y};
  eng::Node* prop = addProp(propAt);
  const auto before = particlesOf(layer);

  EXPECT_TRUE(touch(hitter, prop));
  eng::PhysicsBody* body = bodyOf(prop);
  // Even an enemy's power turns the prop into a player-side power, so from now on it hurts the
  // villain's side.
  EXPECT_EQ(body->getTag(), body::kPlayerPower);
  EXPECT_NE(prop->getChildByTag(node::kBurning), nullptr);
  auto* fire = dynamic_cast<eng::ParticleSystem*>(prop->getChildByTag(node::kPropFire));
  EXPECT_EQ(fire->getLocalZOrder(), 1);
  EXPECT_FLOAT_EQ(fire->getPositionY(), 0);
  EXPECT_FLOAT_EQ(fire->getEmissionRate(), 30);
  // The scale follows the prop's height of 60: 60 * 0.8 / 100 = 0.48.
  EXPECT_FLOAT_EQ(fire->getScale(), 60 * 0.8f / 100);
  EXPECT_EQ(isGone(hitter), row.hitterRemoved);
  if (!row.hitterRemoved) {
    EXPECT_EQ(bodyOf(hitter)->getTag(), row.hitTag);
  }
  EXPECT_EQ(blasts(), 1);

  auto effects = addedParticles(before);
  ASSERT_EQ(effects.size(), 1u);
  // The reference keeps the ring alive after it leaves the layer, so that the last check can still
  // ask for its parent.
  eng::Ref<eng::ParticleSystem> ring = effects[0];
  EXPECT_EQ(ring->getLocalZOrder(), 5);
  EXPECT_EQ(ring->getPositionType(), eng::ParticlePositionType::Grouped);
  // The ring sits on the edge that was hit. The prop is 50 wide, so this is 25 from its centre, to
  // the right when the prop stands left of the hitter.
  EXPECT_FLOAT_EQ(ring->getPositionX(), propAt.x + (row.propOnLeft ? 25.f : -25.f));
  EXPECT_FLOAT_EQ(ring->getPositionY(), propAt.y);

  runSeconds(1.1);
  EXPECT_TRUE(body->isDynamic());
  // The flight is 200 long and leads away from the hit: a prop struck from the right ends 200
  // further left.
  EXPECT_NEAR(prop->getPositionX(), propAt.x + (row.propOnLeft ? -200.f : 200.f), 0.01);
  EXPECT_TRUE(isGone(ring.get()));
}

INSTANTIATE_TEST_SUITE_P(Rows, PropStruck,
                         ::testing::Values(PropRow{"PunchFromTheRight", 301, true, false},
                                           PropRow{"PowerFromTheLeft", 201, false, true},
                                           PropRow{"BigPowerCarriesOn", 3031, true, false},
                                           PropRow{"EnemyPowerLaunchesItToo", 202, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- clashes of powers ------------------------------------------------------------------------

struct SameSideRow {
  const char* name;
  bool firstBurns, secondBurns;
  bool destroyed;
};

class SameSideClash : public ContactsFixture, public ::testing::WithParamInterface<SameSideRow> {};

// Only a burn mark on the first body saves the two; on the second it changes nothing. The
// contact's order is thus part of the rule, and swapping the arguments of touch() would change the
// result.
TEST_P(SameSideClash, BothEndUnlessTheFirstBurns) {
  const SameSideRow& row = GetParam();
  // The first power is 10 higher and 100 further right than the second, so the effect's position
  // shows which of the two each coordinate came from.
  eng::Node* first = addPower(body::kPlayerBigPower, {300, kStreetY + 10}, node::kPlayer1);
  eng::Node* second = addPower(body::kPlayerPower, {200, kStreetY}, node::kPlayer1);
  if (row.firstBurns) markBurning(first);
  if (row.secondBurns) markBurning(second);
  const auto before = particlesOf(layer);
  EXPECT_TRUE(touch(first, second));
  EXPECT_EQ(isGone(first), row.destroyed);
  EXPECT_EQ(isGone(second), row.destroyed);
  EXPECT_EQ(blasts(), row.destroyed ? 1 : 0);
  auto effects = addedParticles(before);
  ASSERT_EQ(effects.size(), row.destroyed ? 1u : 0u);
  if (!row.destroyed) return;
  // Right of the left one (the second), at the second's height.
  const eng::Ref<eng::ParticleSystem> effect = effects[0];
  // The left power is centred on 200 and 30 wide, so its right edge is at 215.
  EXPECT_FLOAT_EQ(effect->getPositionX(), 200 + 15);
  EXPECT_FLOAT_EQ(effect->getPositionY(), kStreetY);
  EXPECT_EQ(effect->getLocalZOrder(), 5);
  runSeconds(1.1);
  EXPECT_TRUE(isGone(effect.get()));
}

INSTANTIATE_TEST_SUITE_P(Rows, SameSideClash,
                         ::testing::Values(SameSideRow{"Plain", false, false, true},
                                           SameSideRow{"FirstBurns", true, false, false},
                                           SameSideRow{"OnlySecondBurns", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Survivor { Player, Enemy, None };

// One clash between a player-side and an enemy power. Tags 3031 and 3032 are the big ones, 201 and
// 202 the small ones: the bigger survives, and equal sizes destroy each other. `effect` tells
// whether the thrower's name brings an effect of its own.
struct OpposedRow {
  const char* name;
  const char* thrower;  // identifier of the thrower node; null: the thrower has left
  int playerTag, enemyTag;
  bool playerFirst;
  bool effect;
  eng::ColorF colour;
  int particles;  // 20 for the small explosion, else the file's default
  eng::ParticlePositionType type;
  Survivor survivor;
};

class OpposedClash : public ContactsFixture, public ::testing::WithParamInterface<OpposedRow> {};

TEST_P(OpposedClash, TheBiggerFliesOnWithTheThrowersEffect) {
  const OpposedRow& row = GetParam();
  // 9999 belongs to no node here, which plays the thrower that has left. Otherwise a bare node
  // with the row's name is enough, as the effect is chosen by that name.
  int owner = 9999;
  if (row.thrower) {
    auto thrower = eng::Node::create();
    thrower->setName(row.thrower);
    layer->addChild(thrower.get(), 0, node::partnerTag(2));
    owner = node::partnerTag(2);
  }
  eng::Node* p = addPower(row.playerTag, {300, kStreetY}, owner);
  eng::Node* e = addPower(row.enemyTag, {340, kStreetY + 20}, node::kVillain);
  const auto before = particlesOf(layer);
  EXPECT_TRUE(row.playerFirst ? touch(p, e) : touch(e, p));
  EXPECT_EQ(blasts(), 1);

  EXPECT_EQ(isGone(p), row.survivor != Survivor::Player);
  EXPECT_EQ(isGone(e), row.survivor != Survivor::Enemy);
  // A big player power that wins is worn down to a normal one, so its next clash is fought as a
  // small power.
  if (row.survivor == Survivor::Player) {
    EXPECT_EQ(bodyOf(p)->getTag(), body::kPlayerPower);
    EXPECT_TRUE(bodyOf(p)->isEnabled());
  }
  if (row.survivor == Survivor::Enemy) {
    EXPECT_EQ(bodyOf(e)->getTag(), body::kEnemyPower);
    EXPECT_TRUE(bodyOf(e)->isEnabled());
  }
  auto effects = addedParticles(before);
  // The thrower's effect counts for one, and the end of both powers adds a second: a clash of
  // equals by "ryu" gives 2, and the clash of "stranger" with a bigger power gives 0.
  const size_t added = (row.effect ? 1 : 0) + (row.survivor == Survivor::None ? 1 : 0);
  ASSERT_EQ(effects.size(), added);
  if (row.effect) {
    // Effects come in child order, and the thrower's is added before the one for the shared end.
    eng::ParticleSystem* fx = effects[0];
    const eng::ColorF c = fx->getDefinition().startColor;
    EXPECT_EQ(c.r, row.colour.r);
    EXPECT_EQ(c.g, row.colour.g);
    EXPECT_EQ(c.b, row.colour.b);
    // Compares two yes-or-no answers: the count is 20 exactly when the row asks for the small
    // explosion. Other effects may have any other number.
    EXPECT_EQ(fx->getTotalParticles() == 20, row.particles == 20);
    EXPECT_EQ(fx->getPositionType(), row.type);
    // Right of the left one (the player's), at the second body's height.
    EXPECT_FLOAT_EQ(fx->getPositionX(), 300 + 15);
    // The height comes from whichever body was second, so it changes with the order: 20 above the
    // street line when the player's power is first, on the line when the enemy's is.
    EXPECT_FLOAT_EQ(fx->getPositionY(), row.playerFirst ? kStreetY + 20 : kStreetY);
  }
  // The effects are still present at 1.25 s and gone at 1.35 s, which pins their life between the
  // two.
  runSeconds(1.25);
  EXPECT_EQ(addedParticles(before).size(), added) << "fading";
  runSeconds(0.1);
  EXPECT_TRUE(addedParticles(before).empty());
}

constexpr eng::ColorF kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1}, kMagenta{1, 0, 1, 1},
    kBlack{0, 0, 0, 1};
using PT = eng::ParticlePositionType;

INSTANTIATE_TEST_SUITE_P(
    Rows, OpposedClash,
    ::testing::Values(OpposedRow{"RyuBigBeatsSmall", "ryu", 3031, 202, true, true, kWhite, 0,
                                 PT::Grouped, Survivor::Player},
                      OpposedRow{"RyuSecondKeepsFreeParticles", "ryu", 201, 202, false, true,
                                 kWhite, 0, PT::Free, Survivor::None},
                      OpposedRow{"GirlSmallLosesToBig", "girl", 201, 3032, false, true, kMagenta, 0,
                                 PT::Grouped, Survivor::Enemy},
                      OpposedRow{"GirlFirstExplodes", "girl", 201, 3032, true, true, kMagenta, 20,
                                 PT::Grouped, Survivor::Enemy},
                      OpposedRow{"EvilDonRedRing", "ryuevil", 3031, 3032, true, true, kRed, 0,
                                 PT::Grouped, Survivor::None},
                      OpposedRow{"DarkJonBlackRing", "darkjon", 201, 202, true, true, kBlack, 0,
                                 PT::Grouped, Survivor::None},
                      OpposedRow{"KrioExplosion", "krio", 3031, 202, false, true, kWhite, 20,
                                 PT::Grouped, Survivor::Player},
                      OpposedRow{"ThrowerGoneIsWhite", nullptr, 3031, 3032, true, true, kWhite, 0,
                                 PT::Grouped, Survivor::None},
                      OpposedRow{"OtherThrowerNoEffect", "stranger", 201, 3032, true, false, kWhite,
                                 0, PT::Grouped, Survivor::Enemy}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvane::testing

// The brains of the computer-driven fighters: the opponent's target choice
// and its decisions, the pairing of partners with records and enemies, the
// runners' re-choice of whom they chase, and the partners' decisions. Each
// test lays out its own board on an emptied fight layer with the timers
// stopped, scripts the random draws it depends on and calls the member
// directly; a last group runs whole fights to see partners paired with their
// records and bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/media/particle_system.h"
#include "game/actors/move_steps.h"
#include "tests/game/fight/still_fight_fixture.h"

namespace zorvane::testing {
namespace {

// Queues the numbers in the order the code under test will draw them. Further calls add to the end
// of the queue, which lets a loop script one pass after another.
void script(const std::vector<int>& draws) {
  for (int v : draws) eng::random().scriptInts({v});
}
void scriptRepeated(int value, size_t count) {
  for (size_t i = 0; i < count; ++i) eng::random().scriptInts({value});
}

// What a record shows after one brain call. A power request is told only by
// the absence of a punch, a kick and a running step: the power move belongs
// to the powers and may or may not start.
std::string outcome(const DataSet& r) {
  // The checks run in order, so a record with several flags set is named by the first that
  // matches. A record on which nothing happened also ends up as "power"; tests for inaction use
  // untouched() instead.
  if (r.punching) return "punch";
  if (r.kicking) return "kick";
  if (r.running) return "run";
  return "power";
}

// Looks at the ready flag and the action flags alone. A record that was merely paired with a node
// or a target still counts as untouched.
bool untouched(const DataSet& r) {
  return r.ready && !r.punching && !r.kicking && !r.running && !r.powering && !r.jumping;
}

// Rebuilds the running step's debug line for an exact comparison. The name is printed before the
// word although it is passed after it: "Walking", "ryu" and 150 give "ryu Walking Distance-
// 150.000000 " and a newline.
std::string walkingLine(const char* word, const char* name, float dist) {
  char text[128];
  std::snprintf(text, sizeof text, "%s %s Distance- %f \n", name, word, static_cast<double>(dist));
  return text;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}
// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that never scans the rest of the line.
bool hasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

// Base of the tests that call one brain member directly. The game's state is global, so SetUp puts
// each value the tests depend on back to a known start, and TearDown clears commands, the
// game-over flag and scripted draws before the next test can see them.
class Brains : public StillFightFixture {
 protected:
  void SetUp() override {
    StillFightFixture::SetUp();
    // An empty street: each test places exactly the nodes it needs, in child order.
    // Player 1's former node is kept off the board: record fighters take its scale.
    offBoard_ = p1;
    layer->stopAllActions();
    // This drops the layer's hold on its children; the reference taken just above is what keeps
    // player 1's former node alive.
    layer->removeAllChildren();
    clearCommands();
    computerCurrentOpponent = 0;
    copDeadCountEndless = 0;
    levelValue = 1;
    // 3 stands for a one-player game in these tests and 0 for a two-player game. The partners'
    // brain does nothing in the latter, so tests of it need this value.
    totalPlayersPlaying = 3;
    renewDataSets();
    lines.clear();
  }
  void TearDown() override {
    clearCommands();
    gameOverCheckEndless = false;
    // Numbers still queued here would otherwise be handed to the next test's draws.
    eng::random().clearScript();
    StillFightFixture::TearDown();
  }
  static void clearCommands() { comeHere = followMe = helpMe = stormAttack = usePower = false; }

  // The layer holds the only lasting reference, so the returned pointer is good only while the
  // node stays on the board. A test that takes a node off and uses it again must hold a Ref of its
  // own.
  eng::Node* addNode(int tag, eng::Vec2 at, const char* name = "") {
    auto n = eng::Sprite::create("images/cops/cop.png");
    n->setTag(tag);
    n->setName(name);
    n->setPosition(at);
    layer->addChild(n.get(), 4);
    return n.get();
  }
  // A runner's name is the tag of the fighter it chases, written in digits. "101" is player 1, so
  // a fresh runner starts out chasing player 1 until updateBots renames it.
  eng::Node* addRunner(eng::Vec2 at) { return addNode(node::kRunner, at, "101"); }
  eng::Node* addDrum(eng::Vec2 at) { return addNode(node::kLooseProp, at); }
  // A bandit's thrown ball: an emitter with the runners' tag and no name.
  eng::Node* addBanditBall(eng::Vec2 at) {
    auto ball = eng::ParticleSystem::createFire();
    ball->setTag(node::kRunner);
    ball->setPosition(at);
    layer->addChild(ball.get(), 50);
    return ball.get();
  }

  // Children of the layer: every draw that walks them takes one number each.
  size_t boardSize() const { return layer->getChildrenCount(); }

  // The slot of the record whose nodeTag is `tag`, or -1.
  static int slotTagged(int tag) {
    // Empty slots are skipped, and the opponent's slot is searched along with the partners'. The
    // first match wins, so a tag held by two records would not show here.
    for (size_t i = 0; i < kSlotCount; ++i)
      if (dataSet[i] && dataSet[i]->nodeTag == tag) return static_cast<int>(i);
    return -1;
  }

 private:
  eng::Ref<eng::Node> offBoard_;
};

// --- the opponent's target --------------------------------------------------------------

TEST_F(Brains, TargetChoiceWaitsForTheOpponent) {
  addRecordFighter("ryu", node::kPlayer1, {640, 300});
  computerCurrentOpponent = node::partnerTag(2);
  // A copy of the generator in its present state. If the call draws nothing, the copy and the
  // original give the same next number; a single draw would put them out of step.
  eng::Random before = eng::random();
  layer->UpdateComputerOpponent(1);
  EXPECT_EQ(computerCurrentOpponent, node::partnerTag(2));
  EXPECT_EQ(eng::random().intRange(0, 1000000), before.intRange(0, 1000000)) << "nothing drawn";
}

TEST_F(Brains, WithOnlyPlayerOneTheTargetIsPlayerOne) {
  addRecordFighter("ryu", node::kVillain, {900, 300});
  addRecordFighter("ryu", node::kPlayer1, {200, 300});
  addRunner({880, 300});  // not player 1's side: never a target
  // The draws are left unscripted on purpose: with one candidate on the board, the result must be
  // the same whatever the generator gives.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    eng::random().setSeed(seed);
    computerCurrentOpponent = 0;
    layer->UpdateComputerOpponent(1);
    EXPECT_EQ(computerCurrentOpponent, node::kPlayer1) << "seed " << seed;
  }
}

TEST_F(Brains, TargetIsTheNearestUnlessPlayerOneIsPulledInTheLastPass) {
  // Child order: opponent, a fallen fighter nearest of all, a partner, player 1
  // last, so every pass draws one number per child whatever it decides.
  addRecordFighter("ryu", node::kVillain, {900, 300});
  // Only 10 units from the opponent, against 100 for the partner and 700 for player 1. If fallen
  // fighters counted, this one would win each case in which nobody is pulled.
  addRecordFighter("krio", node::kOtherDefeated, {910, 300});
  addRecordFighter("girl", node::partnerTag(1), {800, 300});
  addRecordFighter("ryu", node::kPlayer1, {200, 300});
  struct Case {
    const char* what;
    // The last pass decides. Pulls in passes 1 and 4 are overwritten by the seventh, which goes
    // back to the partner. Pulls in passes 1, 2 and 3 use up the allowance, so the one in pass 7
    // has no effect.
    std::vector<int> pulledPasses;  // passes (1..7) in which player 1's draw pulls
    int pull;                       // the pulling draw: 0 or 2
    int target;
  } cases[] = {
      {"never pulled: nearest fighter of the side", {}, 0, node::partnerTag(1)},
      {"pulled in the seventh pass", {7}, 0, node::kPlayer1},
      {"a draw of 2 pulls too", {7}, 2, node::kPlayer1},
      {"pulled earlier only", {1, 4}, 0, node::partnerTag(1)},
      {"a fourth pull is not allowed", {1, 2, 3, 7}, 2, node::partnerTag(1)},
  };
  // The script below holds four numbers per pass, one for each child. Another child on the board
  // would shift each later number onto the wrong node.
  ASSERT_EQ(boardSize(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int pass = 1; pass <= 7; ++pass) {
      const bool pulled =
          std::find(c.pulledPasses.begin(), c.pulledPasses.end(), pass) != c.pulledPasses.end();
      // The fourth number falls to player 1, the last child: 0 or 2 pulls and 4 does not. The
      // first three go to the opponent, the fallen fighter and the partner.
      script({1, 5, 3, pulled ? c.pull : 4});
    }
    // A marker after the 7 x 4 = 28 expected draws. One draw too many would use it up, and one too
    // few would leave an earlier number in front of it, so reading 77 next proves the exact count.
    script({77});
    computerCurrentOpponent = 0;
    layer->UpdateComputerOpponent(1);
    EXPECT_EQ(computerCurrentOpponent, c.target);
    EXPECT_EQ(eng::random().intRange(0, 100), 77) << "one draw per child per pass";
    eng::random().clearScript();
  }
}

// --- the opponent's decisions -------------------------------------------------------------

class OpponentBrain : public Brains {
 protected:
  void SetUp() override {
    Brains::SetUp();
    villain = addRecordFighter("ryu", node::kVillain, {640, 300});
    target = addRecordFighter("girl", node::partnerTag(0), {900, 300});
    // Offsets in the cases are given in box sizes, so they keep their meaning whatever the
    // picture's size: 0.4 is inside the half width that counts as close, 4 is far outside it.
    bw = boxOf(villain).width;
    bh = boxOf(villain).height;
    computerCurrentOpponent = node::partnerTag(0);
  }
  DataSet& record() { return *dataSet[kOpponentSlot]; }
  // A fresh opponent record, a still opponent and the target at `offset` box sizes.
  void reset(eng::Vec2 offset) {
    // A new record rather than cleared flags, so nothing an earlier case started can make the
    // opponent look busy. The commands, the chosen target and the game-over flag are not reset
    // here; a test that changes them between cases sets them itself.
    dataSet[kOpponentSlot] = makeFreshDataSet();
    villain->stopAllActions();
    villain->setPosition(640, 300);
    villain->setFlippedX(false);
    target->setPosition(640 + offset.x * bw, 300 + offset.y * bh);
    eng::random().clearScript();
    lines.clear();
  }

  eng::Node* villain = nullptr;
  eng::Node* target = nullptr;
  float bw = 0, bh = 0;
};

TEST_F(OpponentBrain, StandsStillWithoutATarget) {
  struct Case {
    const char* what;
    int current;
    bool gameOver;
  } cases[] = {
      {"no target chosen yet", 0, false},
      {"target left the board", node::partnerTag(3), false},
      {"fight over", node::partnerTag(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The target is put on the left because the opponent starts facing right: if the brain got as
    // far as turning, the flip would show.
    reset({-3, 0});
    computerCurrentOpponent = c.current;
    gameOverCheckEndless = c.gameOver;
    script({77});
    layer->computerVillainBrain(villain);
    EXPECT_TRUE(untouched(record()));
    EXPECT_FALSE(villain->isFlippedX()) << "not even turned";
    EXPECT_EQ(eng::random().intRange(0, 100), 77) << "nothing drawn";
  }
}

TEST_F(OpponentBrain, AttackChoiceByDrawnNumber) {
  // Close range (within half its width), then storm attack from far away.
  const char* close[11] = {"kick", "power", "punch", "punch", "punch", "power",
                           "kick", "kick",  "power", "power", "power"};
  const char* storm[11] = {"kick", "power", "punch", "punch", "punch", "punch",
                           "kick", "kick",  "kick",  "power", "power"};
  for (int k = 0; k <= 10; ++k) {
    SCOPED_TRACE(k);
    reset({0.4f, 0});
    script({k});
    layer->computerVillainBrain(villain);
    EXPECT_EQ(outcome(record()), close[k]) << "close";

    // Four widths away the opponent would normally choose between running and a power. The storm
    // command makes it use the attack choice regardless of distance.
    reset({4, 0});
    stormAttack = true;
    script({k});
    layer->computerVillainBrain(villain);
    EXPECT_EQ(outcome(record()), storm[k]) << "storm";
    stormAttack = false;
  }
}

TEST_F(OpponentBrain, CommandsAndFarChoices) {
  struct Case {
    const char* what;
    eng::Vec2 offset;
    bool help, power;
    // In draw order. With help me on, the first number is r and the second the choice that follows
    // if r gives no power. The second is picked to give another result: for {6, 2} a punch would
    // mean that r of 6 had been passed over.
    std::vector<int> draws;
    const char* expect;
  } cases[] = {
      {"use powers beats a close punch", {0.4f, 0}, false, true, {2}, "power"},
      {"help me: r of 6 is a power", {0.4f, 0}, true, false, {6, 2}, "power"},
      {"help me: r of 5 falls through to the attack", {0.4f, 0}, true, false, {5, 2}, "punch"},
      {"help me: r of 8 far away is a power", {4, 0}, true, false, {8, 0}, "power"},
      {"far: m of 6 is a power", {4, 0}, false, false, {6}, "power"},
      {"far: m of 5 runs", {4, 0}, false, false, {5}, "run"},
      {"far to the left: m of 0 runs", {-4, 0}, false, false, {0}, "run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset(c.offset);
    helpMe = c.help;
    usePower = c.power;
    script(c.draws);
    layer->computerVillainBrain(villain);
    EXPECT_EQ(outcome(record()), c.expect);
    // reset() leaves the commands alone, so without this a help or power command would carry over
    // to the next case.
    clearCommands();
  }
}

TEST_F(OpponentBrain, RunningStepsAndTheirLines) {
  struct Case {
    const char* what;
    eng::Vec2 offset;
    const char* word;  // the debug line's word, or null for no step
  } cases[] = {
      {"clear to the right", {3, 0}, "Walking"},
      {"clear to the left", {-3, 0}, "Walking2"},
      {"overlapping and level: no step", {0.7f, 0}, nullptr},
      {"overlapping but high above: a step", {0.7f, 0.5f}, "Walking"},
      {"overlapping but low below: a step", {-0.7f, -0.5f}, "Walking"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset(c.offset);
    // Measured before the call, while both nodes stand where reset() put them, since the line must
    // report the distance the decision was based on.
    const float dist = villain->getPosition().distance(target->getPosition());
    // A far draw of 0 means run, so in the cases that are out of reach it is the positions alone
    // that decide which step is taken.
    script({0});
    layer->computerVillainBrain(villain);
    if (c.word) {
      EXPECT_EQ(outcome(record()), "run");
      EXPECT_TRUE(hasLine(lines, walkingLine(c.word, "ryu", dist)));
    } else {
      EXPECT_TRUE(untouched(record()));
      // The prefix also covers "ryu Walking2", so neither kind of step may have been logged.
      EXPECT_FALSE(hasLineStarting(lines, "ryu Walking"));
    }
    // Checked for the case without a step too: turning to the target does not depend on moving.
    EXPECT_EQ(villain->isFlippedX(), c.offset.x < 0) << "faces the target";
  }
}

TEST_F(OpponentBrain, BusyOpponentDrawsButDoesNotStrike) {
  struct Case {
    const char* what;
    // A pointer to the member to set, so one loop can try each of the four flags on a fresh
    // record.
    bool DataSet::*busy;
  } cases[] = {{"punching", &DataSet::punching},
               {"kicking", &DataSet::kicking},
               {"powering", &DataSet::powering},
               {"jumping", &DataSet::jumping}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset({-0.3f, 0});
    record().*c.busy = true;
    // At close range 2 is a punch. It must be drawn although the punch is then refused, and the 77
    // after it shows that no second choice is made.
    script({2, 77});
    layer->computerVillainBrain(villain);
    EXPECT_TRUE(record().ready) << "the punch was refused";
    EXPECT_EQ(eng::random().intRange(0, 100), 77) << "exactly the choice was drawn";
    EXPECT_TRUE(villain->isFlippedX()) << "turned all the same";
  }
}

TEST_F(OpponentBrain, BeatenOpponentDoesNothing) {
  // Close enough to strike, so it is the health of 0 alone that holds the opponent back. The check
  // must come before the draw, as the marker stays in the queue.
  reset({0.4f, 0});
  record().health = 0;
  script({77});
  layer->computerVillainBrain(villain);
  EXPECT_TRUE(untouched(record()));
  EXPECT_EQ(eng::random().intRange(0, 100), 77);
}

// --- pairing: runners ----------------------------------------------------------------------

TEST_F(Brains, RunnersChaseTheNearestOrArePulledToPlayerOne) {
  struct Case {
    const char* what;
    // 3 is the one-player game and 0 the two-player game. In the latter the runners ignore the
    // partner at 700 although it is nearer to them than the second player at 500.
    int players;  // totalPlayersPlaying
    bool pulled;  // every runner's draw at player 1 pulls
    std::vector<std::string> names;
  } cases[] = {
      {"one player, no pull: nearest partner", 3, false, {"9901", "9901", "9901", "9901"}},
      {"one player, pulled: three at most", 3, true, {"101", "101", "101", "9901"}},
      {"two players, no pull: only the second player counts",
       0,
       false,
       {"9902", "9902", "9902", "9902"}},
      {"two players, pulled: two at most", 0, true, {"101", "101", "9902", "9902"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer->removeAllChildren();
    totalPlayersPlaying = c.players;
    // Set in the one-player cases as well, where it must make no difference: the runners still go
    // to the nearer partner, 9901.
    player2Tag = node::partnerTag(1);
    addRecordFighter("girl", node::partnerTag(0), {700, 300});
    addRecordFighter("krio", node::partnerTag(1), {500, 300});
    std::vector<eng::Node*> runners;
    for (float x : {760.f, 780.f, 800.f, 820.f}) runners.push_back(addRunner({x, 300}));
    addRecordFighter("ryu", node::kPlayer1, {100, 300});  // last: every runner draws per child
    for (size_t i = 0; i < runners.size(); ++i) {
      // Seven children stand on the board: two partners, four runners and player 1. Each runner
      // draws six numbers of no effect and then the one for player 1, where 0 pulls and 3 does
      // not, which makes 28 draws in all.
      scriptRepeated(1, boardSize() - 1);
      script({c.pulled ? 0 : 3});
    }
    script({77});
    layer->updateBots(0);
    // The runners choose in child order, so the first ones take the places at player 1. With one
    // player the fourth is turned away to the nearest partner, with two the third and fourth go to
    // the second player.
    for (size_t i = 0; i < runners.size(); ++i) EXPECT_EQ(runners[i]->getName(), c.names[i]) << i;
    EXPECT_EQ(eng::random().intRange(0, 100), 77);
    eng::random().clearScript();
  }
}

TEST_F(Brains, ABanditsBallIsNeitherARunnerNorAnEnemy) {
  eng::Node* partner = addRecordFighter("girl", node::partnerTag(0), {600, 300});
  // Just 10 units from the partner, against 300 for the drum. If the ball counted as an enemy, it
  // would be the target.
  eng::Node* ball = addBanditBall({610, 300});
  eng::Node* drum = addDrum({900, 300});
  addRecordFighter("ryu", node::kPlayer1, {100, 300});
  script({77});
  layer->updateBots(0);
  EXPECT_EQ(ball->getName(), "") << "not renamed";
  EXPECT_EQ(eng::random().intRange(0, 100), 77) << "no runner, nothing drawn";
  const int slot = slotTagged(partner->getTag());
  ASSERT_GE(slot, 0);
  EXPECT_EQ(dataSet[slot]->target.get(), drum);
}

// --- pairing: partners ----------------------------------------------------------------------

TEST_F(Brains, PartnerIsPairedWithItsNearestEnemy) {
  struct Case {
    const char* what;
    float runnerX, drumX, opponentX;
    // An index into the enemies array below, which has to keep the same order. In the first case
    // the distances from the partner at 600 are 100, 300 and 500, so the runner is nearest.
    int nearest;  // 0 runner, 1 drum, 2 opponent
  } cases[] = {
      {"a runner", 700, 900, 1100, 0},
      {"a drum", 1100, 650, 900, 1},
      {"the opponent", 400, 900, 640, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer->removeAllChildren();
    renewDataSets();
    lines.clear();
    // Player 1 and another partner stand nearest; neither is an enemy.
    addRecordFighter("ryu", node::kPlayer1, {610, 300});
    eng::Node* partner = addRecordFighter("girl", node::partnerTag(0), {600, 300});
    addRecordFighter("krio", node::kOtherDefeated, {605, 300});
    eng::Node* enemies[] = {addRunner({c.runnerX, 300}), addDrum({c.drumX, 300}),
                            addRecordFighter("ryu", node::kVillain, {c.opponentX, 300})};
    layer->updateBots(0);
    // The records were renewed, so the only partner standing takes the first slot.
    const DataSet& r = *dataSet[0];
    EXPECT_EQ(r.nodeTag, partner->getTag());
    EXPECT_EQ(r.name, "girl");
    EXPECT_EQ(r.target.get(), enemies[c.nearest]);
    EXPECT_TRUE(hasLine(lines, "\n girl Setting 0 \n"));
  }
}

// A drum shoved off the street (above its top, below its bottom or behind its
// left limit), further than the partner strikes from its edge, is out of the
// reach of every step the partner may take: it goes after the runner further
// off instead. A drum just off the street, or ahead along it, is still the
// nearest enemy.
TEST_F(Brains, PartnerLeavesADrumShovedOffTheStreet) {
  // Cases are laid out from the street's own limits, so they stay on the intended side of each
  // edge if those limits change.
  const moves::Street street = moves::streetNow();
  struct Case {
    const char* what;
    eng::Vec2 drum;
    bool drumChosen;
  } cases[] = {
      {"far below the bottom", {600, street.bottom - 200}, false},
      {"far above the top", {600, street.top + 200}, false},
      {"just below the bottom", {600, street.bottom - 10}, true},
      {"just above the top", {600, street.top + 10}, true},
      {"ahead of the level's end", {street.right + 100, street.bottom + 40}, true},
      {"far behind the left limit", {street.reachLeft - 200, street.bottom + 40}, false},
      {"just behind the left limit", {street.reachLeft - 10, street.bottom + 40}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer->removeAllChildren();
    renewDataSets();
    // The partner as near the drum as its steps may bring it.
    const eng::Vec2 at{std::max(c.drum.x, street.reachLeft),
                       c.drum.y > street.top ? street.top : street.bottom};
    eng::Node* partner = addRecordFighter("girl", node::partnerTag(0), at);
    eng::Node* drum = addDrum(c.drum);
    // Further off than the drum in each case: the widest gap to a drum is about 204, against 400
    // here. Distance alone would therefore pick the drum each time, and a runner as target shows
    // that reach was weighed too.
    eng::Node* runner = addRunner({at.x + 400, at.y});
    layer->updateBots(0);
    EXPECT_EQ(dataSet[0]->nodeTag, partner->getTag());
    EXPECT_EQ(dataSet[0]->target.get(), c.drumChosen ? drum : runner);
  }
}

TEST_F(Brains, PartnerWithoutEnemyKeepsItsRecord) {
  struct Case {
    const char* what;
    int level;
    bool resettingLine;
  } cases[] = {{"a wave level", 3, false}, {"the opponent's level", 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer->removeAllChildren();
    renewDataSets();
    levelValue = c.level;
    eng::Node* partner = addRecordFighter("girl", node::partnerTag(0), {600, 300});
    eng::Node* runner = addRunner({700, 300});
    layer->updateBots(0);
    DataSet* record = dataSet[0].get();
    ASSERT_EQ(record->target.get(), runner);
    // Values picked to be noticed if they change. Replacing or refilling the record when the enemy
    // disappears would lose the health, power, hits and bar the partner has earned.
    record->health = 35;
    record->power = 60;
    record->hitsLanded = 4;
    record->healthBar = eng::Node::create();
    runner->removeFromParent();
    // Drops what the first pairing logged, so the resetting line can only come from the second
    // call.
    lines.clear();
    layer->updateBots(0);
    // Compares addresses: a new record with equal contents would not do, because the partner's
    // state must live on in the same object.
    EXPECT_EQ(dataSet[0].get(), record) << "the same record stays in the slot";
    EXPECT_EQ(record->target.get(), nullptr) << "nothing left to chase";
    EXPECT_EQ(record->nodeTag, partner->getTag());
    EXPECT_EQ(record->name, "girl");
    EXPECT_FLOAT_EQ(record->health, 35);
    EXPECT_FLOAT_EQ(record->power, 60);
    EXPECT_EQ(record->hitsLanded, 4);
    EXPECT_NE(record->healthBar.get(), nullptr);
    EXPECT_EQ(hasLine(lines, "\nResetting 0\n"), c.resettingLine);
  }
}

// An enemy is not needed for a first pairing. The partner gets the first slot and its name at
// once, with an empty target that a later call can fill.
TEST_F(Brains, PartnerJoiningAnEmptyStreetStillGetsItsRecord) {
  eng::Node* partner = addRecordFighter("ryuevil", node::partnerTag(0), {600, 300});
  layer->updateBots(0);
  EXPECT_EQ(slotTagged(partner->getTag()), 0);
  EXPECT_EQ(dataSet[0]->name, "ryuevil");
  EXPECT_EQ(dataSet[0]->target.get(), nullptr);
}

TEST_F(Brains, PartnersKeepTheirSlotsWhateverTheChildOrder) {
  eng::Node* girl = addRecordFighter("girl", node::partnerTag(0), {600, 300});
  eng::Node* don = addRecordFighter("ryuevil", node::partnerTag(1), {600, 200});
  addRunner({900, 300});
  layer->updateBots(0);
  ASSERT_EQ(slotTagged(girl->getTag()), 0);
  ASSERT_EQ(slotTagged(don->getTag()), 1);

  // Depth ordering puts the second partner first, and a newcomer arrives ahead of both.
  girl->setLocalZOrder(9);
  don->setLocalZOrder(8);
  eng::Node* krio = addRecordFighter("krio", node::partnerTag(2), {600, 100});
  krio->setLocalZOrder(1);
  ASSERT_EQ(layer->getChildren().front().get(), krio);
  // The first call gives the newcomer the free slot 2 and the second shows that the arrangement
  // stays put. Moving a partner to another slot would hand it someone else's health and bars.
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    layer->updateBots(0);
    EXPECT_EQ(slotTagged(girl->getTag()), 0);
    EXPECT_EQ(slotTagged(don->getTag()), 1);
    EXPECT_EQ(slotTagged(krio->getTag()), 2);
    EXPECT_EQ(dataSet[0]->name, "girl");
    EXPECT_EQ(dataSet[1]->name, "ryuevil");
    EXPECT_EQ(dataSet[2]->name, "krio");
  }
}

TEST_F(Brains, PartnerSharingTheOpponentsIdentifierNeverTakesItsSlot) {
  // The opponent's record bears the same name as the partner, so a search by name alone would
  // settle on the opponent's slot.
  dataSet[kOpponentSlot]->name = "ryu";
  dataSet[kOpponentSlot]->kindTag = node::kVillain;
  eng::Node* villain = addRecordFighter("ryu", node::kVillain, {900, 300});
  eng::Node* partner = addRecordFighter("ryu", node::partnerTag(0), {600, 300});
  layer->updateBots(0);
  EXPECT_EQ(slotTagged(partner->getTag()), 0);
  EXPECT_EQ(dataSet[0]->target.get(), villain);
  // Pairing must leave the opponent's record as it was: it gets no node tag and no target, even
  // though the opponent itself is on the board and is chosen as the partner's enemy.
  EXPECT_EQ(dataSet[kOpponentSlot]->nodeTag, 0);
  EXPECT_EQ(dataSet[kOpponentSlot]->target.get(), nullptr);
}

// --- the partners' decisions ----------------------------------------------------------------

class PartnerBrain : public Brains {
 protected:
  void SetUp() override {
    Brains::SetUp();
    partner = addRecordFighter("girl", node::partnerTag(0), {640, 300});
    drum = addDrum({900, 300});
    bw = boxOf(partner).width;
    bh = boxOf(partner).height;
    EndlessFightScene::resizeSprite(drum, bw, bh);  // level with the partner when at its height
    // Counts the runners still standing. On a wave level the partners do nothing while it is 0, so
    // the decision tests need at least one.
    copDeadCountEndless = 1;
  }
  DataSet& record() { return *dataSet[0]; }
  // A fresh record set, a still partner and the drum, its enemy, at `offset` box sizes.
  void reset(eng::Vec2 offset) {
    // This drops the pairing as well as the flags. The brain call that follows has to pair the
    // partner again, which puts it back in slot 0, where record() looks.
    renewDataSets();
    partner->stopAllActions();
    partner->setPosition(640, 300);
    partner->setFlippedX(false);
    drum->setPosition(640 + offset.x * bw, 300 + offset.y * bh);
    eng::random().clearScript();
    lines.clear();
  }

  eng::Node* partner = nullptr;
  eng::Node* drum = nullptr;
  float bw = 0, bh = 0;
};

TEST_F(PartnerBrain, AttackChoiceCloseOrOnStorm) {
  // Indexed by the number drawn. Unlike the opponent, a partner uses one table for close range and
  // storm alike, which is why both halves of the loop compare with the same entry.
  const char* expected[10] = {"kick",  "power", "punch", "punch", "punch",
                              "punch", "kick",  "kick",  "kick",  "power"};
  for (int k = 0; k <= 9; ++k) {
    SCOPED_TRACE(k);
    reset({0.4f, 0});
    script({k});
    layer->playersBrain(partner);
    EXPECT_EQ(outcome(record()), expected[k]) << "close";

    reset({-4, 0});
    stormAttack = true;
    script({k});
    layer->playersBrain(partner);
    EXPECT_EQ(outcome(record()), expected[k]) << "storm, far away";
    stormAttack = false;
  }
}

TEST_F(PartnerBrain, CommandsAndFarChoices) {
  struct Case {
    const char* what;
    eng::Vec2 offset;
    bool help, power;
    // In draw order, with r first when help me is on. The second number tells the paths apart:
    // after an r of 7 the 2 would be a punch, and after an r of 0 the 6 is the kick expected. A
    // partner out of reach still runs on an m of 9, where the opponent would already use a power
    // at 6.
    std::vector<int> draws;
    const char* expect;
    const char* word;  // the running step's debug line
  } cases[] = {
      {"use powers beats a close punch", {0.4f, 0}, false, true, {2}, "power", nullptr},
      {"help me: r of 7 is a power", {0.4f, 0}, true, false, {7, 2}, "power", nullptr},
      {"help me: r of 0 falls through to the attack",
       {0.4f, 0},
       true,
       false,
       {0, 6},
       "kick",
       nullptr},
      {"far: m of 10 is a power", {4, 0}, false, false, {10}, "power", nullptr},
      {"far: m of 9 runs right", {4, 0}, false, false, {9}, "run", "Walking"},
      {"far: m of 6 runs left", {-4, 0}, false, false, {6}, "run", "Walking2"},
      {"out of line above", {0.7f, 0.5f}, false, false, {0}, "run", "Walking"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset(c.offset);
    const float dist = partner->getPosition().distance(drum->getPosition());
    helpMe = c.help;
    usePower = c.power;
    script(c.draws);
    layer->playersBrain(partner);
    EXPECT_EQ(outcome(record()), c.expect);
    if (c.word) {
      EXPECT_TRUE(hasLine(lines, walkingLine(c.word, "girl", dist)));
    }
    EXPECT_EQ(partner->isFlippedX(), c.offset.x < 0) << "faces its enemy";
    clearCommands();
  }
}

TEST_F(PartnerBrain, StandsLevelAndOverlappingWithoutStepping) {
  // At 0.7 of a width the drum is outside striking range, yet the boxes still overlap and stand
  // level. The partner draws one number, which chooses running, and then finds no step to take.
  reset({0.7f, 0});
  script({3, 77});
  layer->playersBrain(partner);
  EXPECT_TRUE(untouched(record()));
  EXPECT_EQ(eng::random().intRange(0, 100), 77);
  EXPECT_FALSE(hasLineStarting(lines, "girl Walking"));
}

TEST_F(PartnerBrain, WhomItFights) {
  eng::Node* villain = addRecordFighter("ryu", node::kVillain, {3000, 300});
  // Removing a node from the board drops the layer's reference. Without these two the node would
  // be gone before the end of the loop could add it again.
  const eng::Ref<eng::Node> keepVillain(villain), keepDrum(drum);  // taken off and back again
  struct Case {
    const char* what;
    int level, standing;  // levelValue, copDeadCountEndless
    uint8_t drumOpacity;
    float opponentHealth;
    // Exactly one of the two is on the board in each case, so they may share one spot and a punch
    // can only be meant for the one present.
    bool drumOnBoard, opponentOnBoard;
    bool acts;
  } cases[] = {
      {"runners standing: its paired enemy", 2, 3, 255, 100, true, false, true},
      {"no runner standing", 2, 0, 255, 100, true, false, false},
      {"its enemy faded out", 2, 3, 0, 100, true, false, false},
      {"opponent's level: the opponent", 6, 0, 255, 100, false, true, true},
      {"opponent's level, opponent beaten", 6, 0, 255, 0, false, true, false},
      {"opponent's level, opponent gone", 6, 0, 255, 100, true, false, false},
      {"opponent on a wave level", 5, 0, 255, 100, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset({0.4f, 0});
    levelValue = c.level;
    copDeadCountEndless = c.standing;
    drum->setOpacity(c.drumOpacity);
    // Has to follow reset(), which renews the records and with them the opponent's health.
    dataSet[kOpponentSlot]->health = c.opponentHealth;
    if (!c.drumOnBoard) drum->removeFromParent();
    if (!c.opponentOnBoard) villain->removeFromParent();
    villain->setPosition(640 + 0.4f * bw, 300);
    script({2});  // a punch when it decides at close range
    layer->playersBrain(partner);
    EXPECT_EQ(record().punching, c.acts);
    if (!c.acts) {
      EXPECT_TRUE(untouched(record()));
    }
    // The next case expects both nodes back before it takes one off. A node that still has a
    // parent is left alone, since adding it twice is not allowed.
    if (!drum->getParent()) layer->addChild(drum, 4);
    if (!villain->getParent()) layer->addChild(villain, 4);
    drum->setOpacity(255);
  }
}

TEST_F(PartnerBrain, DoesNothingInATwoPlayerGameOrOnceTheFightIsOver) {
  struct Case {
    const char* what;
    int players;
    bool gameOver;
  } cases[] = {{"two players", 0, false}, {"fight over", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset({0.4f, 0});
    totalPlayersPlaying = c.players;
    // Put back to false at the end of the loop body, because reset() does not touch it.
    gameOverCheckEndless = c.gameOver;
    script({77});
    layer->playersBrain(partner);
    // playersBrain normally pairs the partner itself, so finding no record with its tag shows that
    // the call returned before that step.
    EXPECT_EQ(slotTagged(partner->getTag()), -1) << "not even paired";
    EXPECT_TRUE(untouched(record()));
    EXPECT_EQ(eng::random().intRange(0, 100), 77);
    gameOverCheckEndless = false;
  }
}

// --- whole fights -------------------------------------------------------------------------

class BrainsInFight : public FightFixture {
 protected:
  // Whole fights hand out slots as partners arrive, so a test looks the slot up instead of
  // assuming a number. -1 means the partner has not been paired yet.
  static int slotOfFirstPartner() {
    for (size_t i = 0; i < kSlotCount; ++i)
      if (dataSet[i]->nodeTag == node::partnerTag(0)) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(BrainsInFight, EveryPartnerGetsItsOwnRecordAndBars) {
  EndlessFightScene* layer = startOnePlayer();
  runSeconds(8.5);
  // The loop below looks for four partners by tag; if the fight had brought in fewer by now, its
  // failures would say nothing about records.
  ASSERT_EQ(playerValue, 4);
  std::vector<int> slots;
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    eng::Node* partner = layer->getChildByTag(node::partnerTag(n));
    ASSERT_NE(partner, nullptr);
    int slot = -1, matches = 0;
    // Goes on after a match in order to count them: two records with the same tag would mean that
    // hits and bars are split between them.
    for (size_t i = 0; i < kSlotCount; ++i)
      if (dataSet[i]->nodeTag == partner->getTag()) slot = static_cast<int>(i), ++matches;
    EXPECT_EQ(matches, 1);
    ASSERT_GE(slot, 0);
    // The opponent's slot lies above those the partners may use, so this also proves that no
    // partner was given the opponent's record.
    EXPECT_LT(slot, static_cast<int>(kOpponentSlot));
    EXPECT_EQ(dataSet[slot]->name, partner->getName());
    EXPECT_NE(dataSet[slot]->healthBar.get(), nullptr) << "status bars were built";
    EXPECT_EQ(std::count(slots.begin(), slots.end(), slot), 0) << "a slot of its own";
    slots.push_back(slot);
  }
}

TEST_F(BrainsInFight, TheSecondPlayerIsPairedWithItsRecord) {
  copyName(player2, "krio");
  EndlessFightScene* layer = startFight({"ryu", player2}, 1, 1, 3);
  runSeconds(2.5);
  // The second player carries the first partner's tag, so it goes through the same pairing and
  // lands in the first slot.
  eng::Node* second = layer->getChildByTag(node::partnerTag(0));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(dataSet[0]->nodeTag, second->getTag());
  EXPECT_EQ(dataSet[0]->name, "krio");
  EXPECT_NE(dataSet[0]->healthBar.get(), nullptr);
}

TEST_F(BrainsInFight, AFinishedFightLetsGoOfWhatItsRecordsWereAfter) {
  startOnePlayer();
  runSeconds(2.5);  // the first partner is paired with one of the street's drums
  const int slot = slotOfFirstPartner();
  ASSERT_GE(slot, 0);
  // Makes sure there is a target to let go of; otherwise the last check would pass without proving
  // anything.
  ASSERT_NE(dataSet[slot]->target.get(), nullptr);
  // The director, the input listeners and the fixture's own scene reference each keep the fight
  // alive. All three must let go before the layer is destroyed, which the check on
  // currentFightLayer confirms.
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();  // its listeners hold the layer
  scene = nullptr;
  ASSERT_EQ(currentFightLayer, nullptr) << "the fight layer is gone";
  EXPECT_EQ(dataSet[slot]->target.get(), nullptr)
      << "the record outlives the fight, its target not";
}

}  // namespace
}  // namespace zorvane::testing

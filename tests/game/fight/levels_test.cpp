// levels_test.cpp: the level machine of the 5 s timer: when a wave counts as
// beaten, what each crossing adds (banner, barrier, drums, heal, cannons),
// the opponent's entrance, and the stage end with its progress files, panel
// scores, music and ad. Each test sets the counters directly and calls the
// timer's member once, so other timers never decide what is seen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>  // getpid

#include "../fight/fight_fixture.h"
#include "engine/core/actions.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/platform/writable_path.h"
#include "game/combat/tags.h"
#include "game/fight/levels.h"
#include "game/hud/endless_game_hud.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"

namespace zorvane::testing {
namespace {

namespace fs = std::filesystem;
using Kind = eng::SoundCall::Kind;

// Adds a private writable folder and a log of bridge calls to the headless fight. The fightWith...
// builders put the shared counters just short of a crossing or a stage clear, the test then calls
// checkLevelCrossed, and the small readers below pick the result out of the scene tree and the
// progress files.
class Levels : public FightFixture {
 protected:
  void SetUp() override {
    FightFixture::SetUp();
    // The folder name joins process id, suite and test, so tests running side by side don't share
    // progress files. A parameterized test has slashes in its name, which would turn into nested
    // folders, hence the replacement below.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = fs::path(::testing::TempDir()) /
          ("zorvane-levels-" + std::to_string(getpid()) + "-" + name);
    // A process id can come round again, so a folder left by an earlier run is emptied first;
    // otherwise old counts would be added to.
    fs::remove_all(dir);
    fs::create_directories(dir);
    eng::setWritablePath(dir.string() + "/");
    // Calls are kept as text in the order they arrive, for example "showAd(abc)", so a test can
    // compare name and argument at once. The third argument is dropped.
    setBridgeObserver([this](std::string_view fn, std::string_view arg, int) {
      bridgeCalls.push_back(std::string(fn) + "(" + std::string(arg) + ")");
    });
  }
  void TearDown() override {
    // The observer captures this fixture, so it is removed before the fixture goes away.
    setBridgeObserver({});
    // Pending writes are flushed while the writable path and the folder still stand; after the
    // next two lines they would have nowhere to go.
    progress::flushWrites();
    eng::setWritablePath("");
    fs::remove_all(dir);
    FightFixture::TearDown();
  }

  // A fight on `stage` at `difficulty` whose level `level` wave is beaten.
  EndlessFightScene* fightWithWaveBeaten(int level, int stage = 1, int difficulty = 1) {
    // The fight is started first and the counters are set afterwards, so that nothing the start
    // does to them can undo the setup.
    EndlessFightScene* layer = startOnePlayer(stage, difficulty);
    levelValue = level;
    // A wave is beaten when its threshold is exceeded, not when it is reached, hence the extra
    // one: level 1 of stage 1 has threshold 11, so this sets 12.
    deductCopCountEndless = waveThreshold(level, stage) + 1;
    // The 3, the 40 and the true are marks: a crossing that resets the counters changes all three,
    // and one that must leave them alone is caught if it doesn't.
    copDeadCountEndless = 3;
    copCountEndless = 40;
    gameStarted = true;
    return layer;
  }
  // A fight waiting for its opponent's defeat, the opponent already down.
  EndlessFightScene* fightWithOpponentDown(int stage) {
    EndlessFightScene* layer = startOnePlayer(stage, 1);
    // Level 6 follows the five waves. At this level the check looks at the opponent's health
    // instead of the defeat count, and zero health counts as down.
    levelValue = 6;
    dataSet[kOpponentSlot]->health = 0;
    return layer;
  }

  // Flushes before reading, so the text includes writes still waiting. A file that doesn't exist
  // gives "<missing>", which keeps it apart from an empty one.
  std::string fileText(std::string_view name) const {
    progress::flushWrites();
    std::ifstream in(progress::pathOf(name), std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void putFile(std::string_view name, const std::string& text) const {
    // Without this flush an earlier write still waiting could land on top of the text put here.
    progress::flushWrites();
    std::ofstream(progress::pathOf(name), std::ios::binary) << text;
  }

  // Looks at direct children and compares the whole text, so "Score - 1" doesn't match "Score -
  // 13". An empty result means no such label.
  static std::vector<eng::Label*> labelsSaying(const eng::Node& parent, std::string_view text) {
    std::vector<eng::Label*> found;
    for (const auto& c : parent.getChildren())
      if (auto* l = dynamic_cast<eng::Label*>(c.get()); l && l->getString() == text)
        found.push_back(l);
    return found;
  }
  static int sparklesOn(const eng::Node& fighter) {
    int n = 0;
    // A burning prop's fire is a particle system too, so its tag is left out of the count; what
    // remains is taken as the heal's sparkle.
    for (const auto& c : fighter.getChildren())
      if (dynamic_cast<eng::ParticleSystem*>(c.get()) && c->getTag() != node::kPropFire) ++n;
    return n;
  }
  static size_t childrenAtZ(const eng::Node& parent, int z) {
    size_t n = 0;
    for (const auto& c : parent.getChildren()) n += c->getLocalZOrder() == z ? 1 : 0;
    return n;
  }
  static size_t props(const EndlessFightScene& layer) {
    return childrenTagged(&layer, node::kLooseProp).size();
  }
  static float rightBarrierX(const EndlessFightScene& layer) {
    const eng::Node* b = layer.getChildByTag(node::kRightBarrier);
    // With no barrier the result is -1, which can't equal the positive positions the tests expect,
    // so a missing barrier fails the comparison instead of crashing.
    return b ? b->getPositionX() : -1;
  }

  fs::path dir;
  std::vector<std::string> bridgeCalls;
};

TEST(LevelRules, WaveThresholdsGrowByEightPerLevelAndThreePerStage) {
  struct Case {
    int level, stage, threshold;
  };
  // The rows fit 11 + 8 x (level - 1) + 3 x (stage - 1). Level 3 of stage 4 gives 11 + 16 + 9 =
  // 36.
  for (const Case& c : {Case{1, 1, 11}, Case{2, 1, 19}, Case{3, 1, 27}, Case{4, 1, 35},
                        Case{5, 1, 43}, Case{1, 7, 29}, Case{5, 7, 61}, Case{3, 4, 36}})
    EXPECT_EQ(waveThreshold(c.level, c.stage), c.threshold) << c.level << "/" << c.stage;
}

TEST(LevelRules, CannonsPerCrossingByStageAndDifficulty) {
  // Rows are stages 1 to 7 and columns difficulties 1 to 4, so stage 7 at difficulty 3 expects 4.
  // The first column is all zeros, which lets the drum test count loose props at difficulty 1.
  const int expected[7][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 2, 2, 3}, {0, 2, 2, 3},
                              {0, 2, 2, 3}, {0, 2, 3, 4}, {0, 3, 4, 5}};
  for (int stage = 1; stage <= 7; ++stage)
    for (int d = 1; d <= 4; ++d)
      EXPECT_EQ(crossingCannonCount(stage, d), expected[stage - 1][d - 1]) << stage << "/" << d;
  // One step outside each end of both ranges gives no cannons.
  for (auto [stage, d] : {std::pair{0, 2}, {8, 2}, {3, 0}, {3, 5}})
    EXPECT_EQ(crossingCannonCount(stage, d), 0) << stage << "/" << d;
}

TEST_F(Levels, AWaveIsCrossedOnlyOnceItsThresholdIsExceeded) {
  struct Case {
    int stage, level, defeated, levelAfter;
  };
  // Stage 1, level 1: the twelfth defeat (more than 11) opens level 2.
  for (const Case& c : {Case{1, 1, 11, 1}, Case{1, 1, 12, 2}, Case{4, 3, 36, 3}, Case{4, 3, 37, 4},
                        Case{7, 4, 53, 4}, Case{7, 4, 54, 5}}) {
    EndlessFightScene* layer = startOnePlayer(c.stage, 1);
    levelValue = c.level;
    deductCopCountEndless = c.defeated;
    layer->checkLevelCrossed(5);
    EXPECT_EQ(levelValue, c.levelAfter) << c.stage << "/" << c.level << "/" << c.defeated;
  }
}

TEST_F(Levels, TheFightsFiveSecondTimerRunsTheCheck) {
  startOnePlayer(1, 1);
  // One more than the threshold of 11, so the first tick of the timer is enough to cross.
  deductCopCountEndless = 12;
  // At 60 steps a second this is 294 steps, just short of the tick at 300; the 12 steps run below
  // pass it.
  runSeconds(4.9);
  EXPECT_EQ(levelValue, 1);
  runSeconds(0.2);
  EXPECT_EQ(levelValue, 2);
}

TEST_F(Levels, CrossingOpensTheNextWaveOneLevelPerTick) {
  EndlessFightScene* layer = fightWithWaveBeaten(1);
  deductCopCountEndless = 500;  // enough for every level at once
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 2);
  EXPECT_EQ(deductCopCountEndless, 0);
  EXPECT_EQ(copDeadCountEndless, 0);
  EXPECT_EQ(copCountEndless, 0);
  EXPECT_FALSE(gameStarted);
  // The first call set the defeat count to zero, so the surplus of the 500 isn't carried over: 0
  // is not more than 19, and level 2 stays.
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 2);
}

TEST_F(Levels, EachCrossingShowsItsBannerMovesTheBarrierAndAddsDrums) {
  struct Case {
    int from;
    size_t drums;
  };
  // Easy drops no cannons, so every new loose prop is a drum.
  for (const Case& c : {Case{1, 2}, Case{2, 1}, Case{3, 2}, Case{4, 2}}) {
    EndlessFightScene* layer = fightWithWaveBeaten(c.from, 2, 1);
    // The fight may already have loose props on the street, so the drums are measured as a
    // difference.
    const size_t before = props(*layer);
    const eng::Node& player1 = *layer->getChildByTag(node::kPlayer1);
    const size_t messages = childrenAtZ(player1, 2);
    // The node's address is kept, so the comparison after the crossing tells the same barrier from
    // a new one standing in its place.
    const eng::Node* left = layer->getChildByTag(node::kLeftBarrier);
    layer->checkLevelCrossed(5);
    const int n = c.from + 1;
    EXPECT_EQ(layer->getChildByTag(node::kLeftBarrier), left) << "only the right one is rebuilt";
    EXPECT_EQ(props(*layer) - before, c.drums) << "into " << n;
    // The barrier stands half a width past the new level's number: into level 2 it is at 2.5 kW,
    // into level 5 at 5.5 kW.
    EXPECT_FLOAT_EQ(rightBarrierX(*layer), (static_cast<float>(n) + 0.5f) * kW) << "into " << n;
    const auto banners = labelsSaying(*_hudEndless, "Level " + std::to_string(n));
    // An ASSERT, because the lines below index the first banner and would read past an empty list.
    ASSERT_EQ(banners.size(), 1u) << "into " << n;
    EXPECT_EQ(banners[0]->getColor(), eng::kRed);
    EXPECT_FLOAT_EQ(banners[0]->getPositionX(), 0.5f * kW);
    EXPECT_FLOAT_EQ(banners[0]->getPositionY(), 0.4f * kH);
    EXPECT_EQ(banners[0]->getLocalZOrder(), 10);
    // The "move ahead" message rides on player 1's fighter.
    EXPECT_EQ(childrenAtZ(player1, 2), messages + 1) << "into " << n;
  }
}

TEST_F(Levels, FromTheFourthLevelOnStandingFightersAreHealed) {
  struct Record {
    int slot, nodeTag;
    float health, healed;
  };
  // Health goes up by 30 with a ceiling of 100. Slots 3 and 4 show the two reasons to skip a
  // record: no health left, or no node tag.
  const std::vector<Record> records = {
      {0, node::kFirstPartner, 50, 80},       // gains 30
      {1, node::kFirstPartner + 1, 90, 100},  // capped at 100
      {2, node::kFirstPartner + 2, 100, 100},
      {3, node::kFirstPartner + 3, 0, 0},  // defeated: not brought back
      {4, 0, 40, 40},                      // describes no fighter
  };
  // Crossing from 2 leads into level 3, which must not heal; from 3 and 4 it leads into levels 4
  // and 5, which must.
  for (int from : {2, 3, 4}) {
    EndlessFightScene* layer = fightWithWaveBeaten(from);
    // A bare node with the first partner's tag is enough for the heal to find and hang its sparkle
    // on. It gets a size of its own because a plain node has no picture to take one from.
    auto partner = eng::Node::create();
    partner->setContentSize({100, 200});
    layer->addChild(partner.get(), 4, node::kFirstPartner);
    for (const Record& r : records) {
      dataSet[r.slot]->nodeTag = r.nodeTag;
      dataSet[r.slot]->health = r.health;
    }
    _hudEndless->fighterHealth = 60;
    // Drops the sounds made while the fight was starting, so the count below belongs to the
    // crossing alone.
    eng::SoundEngine::get().clearCalls();
    layer->checkLevelCrossed(5);

    const bool heals = from + 1 >= 4;
    for (const Record& r : records)
      EXPECT_FLOAT_EQ(dataSet[r.slot]->health, heals ? r.healed : r.health)
          << "into " << from + 1 << ", slot " << r.slot;
    EXPECT_FLOAT_EQ(_hudEndless->fighterHealth, heals ? 90 : 60);
    // Several fighters and player 1 are healed in one crossing, yet the sound is expected once.
    EXPECT_EQ(eng::SoundEngine::get().countCalls(Kind::PlayEffect, "sounds/repo4.mp3"),
              heals ? 1 : 0);
    EXPECT_EQ(sparklesOn(*partner), heals ? 1 : 0);
  }
}

TEST_F(Levels, HealBarsShowTheNewHealthAndTheSparkleGoesAfterThreeSeconds) {
  EndlessFightScene* layer = fightWithWaveBeaten(3);
  auto partner = eng::Node::create();
  partner->setContentSize({100, 200});
  layer->addChild(partner.get(), 4, node::kFirstPartner);
  dataSet[0]->nodeTag = node::kFirstPartner;
  dataSet[0]->health = 20;
  auto bar = eng::ProgressBar::create(eng::Sprite::create("images/healthbar.png").get());
  bar->setPercentage(20);
  dataSet[0]->healthBar = bar;
  _hudEndless->addChild(bar.get());
  _hudEndless->fighterHealth = 10;
  _hudEndless->fighterHealthBar->setPercentage(10);

  layer->checkLevelCrossed(5);
  // One step runs before the bars are read. Both gain 30: the partner's goes from 20 to 50 and
  // player 1's from 10 to 40.
  runSeconds(1.0 / 60);
  EXPECT_FLOAT_EQ(bar->getPercentage(), 50);
  EXPECT_FLOAT_EQ(_hudEndless->fighterHealthBar->getPercentage(), 40);
  EXPECT_EQ(sparklesOn(*partner), 1);
  // A little over three seconds, so the sparkle's removal doesn't hang on the exact step.
  runSeconds(3.1);
  EXPECT_EQ(sparklesOn(*partner), 0);
}

TEST_F(Levels, AfterTheFifthWaveTheOpponentEntersWithoutResettingCounters) {
  // Stage 3 at difficulty 4 would drop three cannons at an ordinary crossing, so an unchanged prop
  // count shows that this crossing skips the props altogether.
  EndlessFightScene* layer = fightWithWaveBeaten(5, 3, 4);
  const int defeated = deductCopCountEndless;
  const size_t drums = props(*layer);
  const size_t labels = labelsSaying(*_hudEndless, "Level 6").size();
  layer->checkLevelCrossed(5);

  EXPECT_EQ(levelValue, 6);
  EXPECT_EQ(deductCopCountEndless, defeated);
  EXPECT_EQ(copDeadCountEndless, 3);
  EXPECT_EQ(copCountEndless, 40);
  EXPECT_TRUE(gameStarted);
  EXPECT_EQ(props(*layer), drums);
  EXPECT_EQ(labelsSaying(*_hudEndless, "Level 6").size(), labels);
  EXPECT_FLOAT_EQ(rightBarrierX(*layer), 6.5f * kW);
  EXPECT_FLOAT_EQ(eng::SoundEngine::get().getBackgroundMusicVolume(), 0.3f);
  EXPECT_EQ(eng::SoundEngine::get().countCalls(Kind::PlayEffect, "sounds/destroyyou.mp3"), 1);
  // The opponent is placed by the level it was built on: still the fifth.
  const eng::Node* opponent = layer->getChildByTag(node::kVillain);
  ASSERT_NE(opponent, nullptr);
  // That is 5.6 kW, short of the rebuilt barrier at 6.5 kW, so the opponent stands inside the
  // street now open.
  EXPECT_FLOAT_EQ(opponent->getPositionX(), 1.4f * kW * 4);
}

TEST_F(Levels, AStandingOpponentKeepsTheStageGoing) {
  EndlessFightScene* layer = fightWithOpponentDown(2);
  // Half a point of health is still above zero, so the check must not round it down to a defeat.
  dataSet[kOpponentSlot]->health = 0.5f;
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 6);
  EXPECT_FALSE(gameOverCheckEndless);
  EXPECT_EQ(fileText("\\stage2.txt"), "<missing>");
}

TEST_F(Levels, ClearingAStageCountsItAndAddsTheKills) {
  EndlessFightScene* layer = fightWithOpponentDown(4);
  // An earlier total on disk: the 7 kills of this fight are added to it, giving 17.
  putFile(progress::kKillCountFile, "10");
  layer->killCount = 7;
  // Set away from zero so that the reset at the stage end can be seen.
  deductCopCountEndless = copDeadCountEndless = copCountEndless = 5;
  layer->checkLevelCrossed(5);

  EXPECT_EQ(levelValue, 7);
  EXPECT_TRUE(gameOverCheckEndless);
  EXPECT_EQ(deductCopCountEndless, 0);
  EXPECT_EQ(copDeadCountEndless, 0);
  EXPECT_EQ(copCountEndless, 0);
  EXPECT_EQ(fileText("\\stage4.txt"), "1");
  EXPECT_EQ(fileText("\\killcount.txt"), "17");
  EXPECT_EQ(labelsSaying(*_hudEndless, "Stage Cleared").size(), 1u);
  EXPECT_EQ(bridgeCalls.back(), "showAd(abc)");

  // Level 7 has nothing left to test: later ticks write nothing more.
  layer->checkLevelCrossed(5);
  EXPECT_EQ(fileText("\\stage4.txt"), "1");

  // The same stage cleared again in a new fight.
  layer = fightWithOpponentDown(4);
  layer->checkLevelCrossed(5);
  EXPECT_EQ(fileText("\\stage4.txt"), "2");
  // This fight had no kills, so the total stays at 17 while the stage's own count rises to 2.
  EXPECT_EQ(fileText("\\killcount.txt"), "17");
}

TEST_F(Levels, TheStageClearedPanelShowsEveryPartnersScoreAndTheKills) {
  EndlessFightScene* layer = fightWithOpponentDown(1);
  dataSet[0]->nodeTag = node::kFirstPartner;
  dataSet[0]->hitsLanded = 4;
  dataSet[2]->nodeTag = node::kLastPartner;
  dataSet[2]->hitsLanded = 9;
  dataSet[3]->nodeTag = node::kPlayer1;  // not a partner's tag: no row
  dataSet[3]->hitsLanded = 99;
  layer->killCount = 13;
  eng::Layer& panel = *_hudEndless->stageClearLayer;
  layer->checkLevelCrossed(5);

  EXPECT_TRUE(panel.isVisible());
  // The rows' pitch on this 16:9 screen: the fourth partner's band ends on the bottom edge.
  const float rowStep = 0.75f * kH / (4.1f + 0.05f / 0.096f);
  struct Row {
    const char* text;
    float y;
  };
  for (const Row& r :
       {Row{"Score - 4", 0.75f * kH - rowStep * 1.1f},
        Row{"Score - 9", 0.75f * kH - rowStep * 3.1f}, Row{"Score - 13", 0.75f * kH}}) {
    const auto found = labelsSaying(panel, r.text);
    ASSERT_EQ(found.size(), 1u) << r.text;
    EXPECT_FLOAT_EQ(found[0]->getPositionX(), 0.6f * kW) << r.text;
    EXPECT_FLOAT_EQ(found[0]->getPositionY(), r.y) << r.text;
    EXPECT_EQ(found[0]->getLocalZOrder(), 50) << r.text;
  }
  EXPECT_TRUE(labelsSaying(panel, "Score - 99").empty());

  // The kill score pulses between white and red.
  eng::Label* kills = labelsSaying(panel, "Score - 13")[0];
  // (within a step's worth of colour)
  EXPECT_EQ(kills->getColor(), eng::kWhite);
  // Red keeps its full red part while green and blue fall away, so the low green value tells red
  // from white; a second later both are back near 255.
  runSeconds(1);
  EXPECT_EQ(kills->getColor().r, 255);
  EXPECT_LE(kills->getColor().g, 10);
  runSeconds(1);
  EXPECT_GE(kills->getColor().g, 245);
  EXPECT_GE(kills->getColor().b, 245);
}

// While the fallen opponent waits for the level check, the panel's labels
// are made ahead for the scores as they stand; the clear still shows the
// scores at its own moment, twice the same score included.
TEST_F(Levels, ScoresMadeAheadStillShowTheScoresAtTheClear) {
  EndlessFightScene* layer = fightWithOpponentDown(1);
  dataSet[0]->nodeTag = node::kFirstPartner;
  dataSet[0]->hitsLanded = 4;
  dataSet[2]->nodeTag = node::kLastPartner;
  dataSet[2]->hitsLanded = 4;
  layer->killCount = 13;
  // Fifteen steps: time enough for the labels, but far from the five-second tick, so the stage
  // isn't cleared before the scores change.
  runSeconds(0.25);  // the labels are made, one a step
  EXPECT_EQ(levelValue, 6);
  dataSet[2]->hitsLanded = 9;  // a score that changed since
  layer->killCount = 14;
  layer->checkLevelCrossed(5);
  eng::Layer& panel = *_hudEndless->stageClearLayer;
  // Two labels were made for a score of 4, but one partner now has 9. Exactly one "Score - 4" may
  // be left, so the spare must not show up on the panel.
  for (const char* text : {"Score - 4", "Score - 9", "Score - 14"})
    EXPECT_EQ(labelsSaying(panel, text).size(), 1u) << text;
  EXPECT_TRUE(labelsSaying(panel, "Score - 13").empty());
  const float rowStep = 0.75f * kH / (4.1f + 0.05f / 0.096f);
  EXPECT_FLOAT_EQ(labelsSaying(panel, "Score - 9")[0]->getPositionY(), 0.75f * kH - rowStep * 3.1f);
  EXPECT_EQ(labelsSaying(panel, "Score - 4")[0]->getColor(), eng::kWhite);
}

TEST_F(Levels, TheStageEndsWithTheVictoryTuneOnce) {
  EndlessFightScene* layer = fightWithOpponentDown(1);
  // The list is compared as a whole, so sounds from the fight's start have to go first.
  eng::SoundEngine::get().clearCalls();
  layer->checkLevelCrossed(5);
  std::vector<std::string> calls;
  for (const eng::SoundCall& c : eng::SoundEngine::get().getCalls())
    calls.push_back(std::string(eng::soundCallName(c.kind)) + " " + c.path +
                    (c.loop ? " loop" : ""));
  // The order matters: stopping everything after the tune had started would silence it. The stop
  // calls have no path, hence the space at their end, and a looping tune would carry " loop".
  const std::vector<std::string> expected = {"stop-music ", "stop-all-effects ",
                                             "play-music sounds/bluepower.mp3"};
  EXPECT_EQ(calls, expected);
}

TEST_F(Levels, ALostFightStillCrossesWavesButIsNeverCleared) {
  EndlessFightScene* layer = fightWithWaveBeaten(1);
  // The same flag is set at a defeat and at a stage clear. It doesn't hold back the wave check,
  // but with the opponent down it keeps the level at 6 and writes no files.
  gameOverCheckEndless = true;
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 2);
  EXPECT_EQ(deductCopCountEndless, 0);

  layer = fightWithOpponentDown(3);
  gameOverCheckEndless = true;
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 6);
  EXPECT_EQ(fileText("\\stage3.txt"), "<missing>");
  EXPECT_EQ(fileText("\\killcount.txt"), "<missing>");
  EXPECT_FALSE(_hudEndless->stageClearLayer->isVisible());
}

TEST_F(Levels, ProgressFilesThatCannotGrowOrBeWrittenNeverStopTheStageEnd) {
  EndlessFightScene* layer = fightWithOpponentDown(5);
  // The largest 32-bit signed value: one more clear can't be counted, so the file must keep it and
  // not wrap to a negative number.
  putFile("\\stage5.txt", "2147483647");
  putFile(progress::kKillCountFile, "2147483000");
  // 2147483000 + 1000 would pass the limit of 2147483647 by 353, so the total is expected to stop
  // at the limit.
  layer->killCount = 1000;
  layer->checkLevelCrossed(5);
  EXPECT_EQ(fileText("\\stage5.txt"), "2147483647");
  EXPECT_EQ(fileText("\\killcount.txt"), "2147483647");

  // A writable folder that is a file: nothing is kept, the panel still shows.
  const fs::path blocked = dir / "blocked";
  // An ordinary file where the folder should be makes opening anything beneath it fail, whatever
  // rights the test runs with.
  std::ofstream(blocked) << "x";
  eng::setWritablePath(blocked.string() + "/");
  layer = fightWithOpponentDown(5);
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 7);
  EXPECT_TRUE(_hudEndless->stageClearLayer->isVisible());
}

TEST_F(Levels, AStageWithoutAProgressFileStillKeepsTheKills) {
  EndlessFightScene* layer = fightWithOpponentDown(1);
  // Changed after the start, so the fight itself is built as stage 1 and just the stage end sees a
  // number without a file.
  stageNumberEndless = 0;
  layer->killCount = 3;
  layer->checkLevelCrossed(5);
  EXPECT_EQ(levelValue, 7);
  EXPECT_EQ(fileText("\\killcount.txt"), "3");
  // One entry in the folder means that the kill count was written and no stage file beside it. The
  // read above has already flushed the writes, so none can turn up later.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zorvane::testing

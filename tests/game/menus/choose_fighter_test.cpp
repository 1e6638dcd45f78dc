// choose_fighter_test.cpp: the fighter and difficulty selection: its layout,
// the first-visit day and the "krio" lock, one- and two-player picks, the
// way back to the roster, every key, and the hand-off to the stage selection.
#include "game/menus/choose_fighter.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/core/random.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "game/menus/choose_stage.h"
#include "game/menus/selection_helpers.h"
#include "screens_fixture.h"

namespace zorvane::testing {
namespace {

// The digit codes are consecutive, so digit n is 76 + n.
constexpr int kKey1 = 77, kKey2 = 78, kKey3 = 79, kKey4 = 80, kKey5 = 81, kSpace = 59;
// The day that opening the screen sees. A stored "15" means the first visit is today and the wait
// goes on, while a stored "3" means it was another day.
constexpr int kVisitDay = 15;

int fixedDay() {
  return kVisitDay;
}

// The selection's state lives in globals, so the tests read those directly and find the nodes by
// tag. Loops call restartFixture() first in each round, which also drops the progress files of the
// round before.
class ChooseFighterTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // Has to be set before a test opens the screen, because the opening already reads the day and
    // updates \time.txt.
    ChooseFighter::setDayOfMonthSource(&fixedDay);
  }
  void TearDown() override {
    // The source is static and would outlive this test, so the fixed day is taken out again.
    ChooseFighter::setDayOfMonthSource(nullptr);
    ScreensFixture::TearDown();
  }
  ChooseFighter* open(int mode) {
    run(ChooseFighter::scene(mode));
    return layer();
  }
  // Looks the layer up anew at each call, so the helpers below follow a restarted scene. They use
  // the result unchecked and therefore need the fighter selection to be the running scene.
  static ChooseFighter* layer() { return runningLayer<ChooseFighter>(); }
  static eng::Node* roster() { return layer()->getChildByTag(ChooseFighter::kRosterMenuTag); }
  static eng::Node* difficulties() {
    return layer()->getChildByTag(ChooseFighter::kDifficultyLayerTag);
  }
  static eng::Node* difficultyButton(int difficulty) {
    // The layer's first child holds the four buttons, tagged by difficulty from 1 (easy) to 4
    // (brutal).
    return difficulties()->getChildren().front()->getChildByTag(difficulty);
  }
  static eng::Node* label(int tag) { return layer()->getChildByTag(tag); }
  static int sparkles(const eng::Node& button) {
    int n = 0;
    for (const auto& c : button.getChildren())
      n += dynamic_cast<const eng::ParticleSystem*>(c.get()) != nullptr;
    return n;
  }
  // Marks stage 3 as cleared, one of the two ways to open Krio. It has to come after
  // restartFixture(), which would wipe the file, and before the pick, which checks the lock.
  static void unlockKrio() { putProgress("\\stage3.txt", "1"); }
  // Player 1 (and in a two-player game player 2) pick, then a difficulty.
  void pickThrough(int p1, int p2, int difficulty) {
    ChooseFighter* screen = layer();
    pick(screen, p1);
    // A p2 of 0 means a one-player game, where a single pick completes the choice.
    if (p2) pick(screen, p2);
    // Difficulty 1 to 4 maps to entry 0 to 3. Nothing checks the range: a 0 would wrap to a huge
    // index in the cast.
    const std::array<void (ChooseFighter::*)(eng::Node*), 4> handlers = {
        &ChooseFighter::selectedCharacterWithEasy, &ChooseFighter::selectedCharacterWithMed,
        &ChooseFighter::selectedCharacterWithHard, &ChooseFighter::selectedCharacterWithBrutal};
    (screen->*handlers[static_cast<size_t>(difficulty - 1)])(nullptr);
  }
  static void pick(ChooseFighter* screen, int index) {
    const std::array<void (ChooseFighter::*)(eng::Node*), 5> handlers = {
        &ChooseFighter::showDifficulty1, &ChooseFighter::showDifficulty2,
        &ChooseFighter::showDifficulty3, &ChooseFighter::showDifficulty4,
        &ChooseFighter::showDifficulty5};
    (screen->*handlers[static_cast<size_t>(index - 1)])(nullptr);
  }
};

TEST_F(ChooseFighterTest, BuildsTheRosterWithNamesAndParksTheDifficulties) {
  open(2);
  EXPECT_EQ(gameMode, 2);
  EXPECT_FALSE(choosen);
  EXPECT_FALSE(player1Choosen);
  EXPECT_EQ(chosenDifficulty, 1);
  struct Case {
    int index;
    float x, y;
    const char* name;
    bool above;
  };
  // The centres lie 0.175 W apart. From left to right that gives the tags 5, 4, 2, 1, 3, with the
  // names above the three buttons at 0.2 H and below the two at 0.5 H.
  for (const Case& c : {Case{1, 0.675f, 0.5f, "Jon", false}, Case{2, 0.5f, 0.2f, "Don", true},
                        Case{3, 0.85f, 0.2f, "Tia", true}, Case{4, 0.325f, 0.5f, "Dark Don", false},
                        Case{5, 0.15f, 0.2f, "Krio", true}}) {
    SCOPED_TRACE(c.name);
    eng::Node* b = roster()->getChildByTag(c.index);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(b->getPositionX(), c.x * kW, 0.01f);
    EXPECT_NEAR(b->getPositionY(), c.y * kH, 0.01f);
    EXPECT_NEAR(sizeOf(*b).width, 0.22f * kH, 0.01f);
    EXPECT_NEAR(sizeOf(*b).height, 0.25f * kH, 0.01f);
    auto* name = dynamic_cast<eng::Label*>(b->getChildren().back().get());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), c.name);
    const float h = sizeOf(*name).height;
    const float top = b->getContentSize().height;
    // The label's centre sits 0.55 of its own height past the button's edge, which leaves a gap of
    // 0.05 of that height: a label 40 high stays 2 clear of the button.
    EXPECT_NEAR(name->getPositionY(), c.above ? top + 0.55f * h : -0.55f * h, 0.01f);
    EXPECT_NEAR(name->getPositionX(), b->getContentSize().width / 2, 0.01f);
  }
  eng::Node* back = roster()->getChildByTag(ChooseFighter::kBackButtonTag);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->getPositionY(), 0.9f * kH, 0.01f);
  EXPECT_TRUE(label(ChooseFighter::kSelectPlayer1Tag)->isVisible());
  EXPECT_FALSE(label(ChooseFighter::kSelectPlayer2Tag)->isVisible());
  // One full width to the right: it is the position that keeps the difficulties off the screen
  // until a pick.
  EXPECT_EQ(difficulties()->getPosition(), (eng::Vec2{kW, 0}));
  EXPECT_EQ(difficulties()->getLocalZOrder(), 100);
}

TEST_F(ChooseFighterTest, DifficultiesStackUpwardFromBrutalWithEqualGaps) {
  open(2);
  float below = 0;  // top of the button below, the screen's bottom for brutal
  // Runs from the lowest button upward, because each gap is measured from the top edge of the
  // button before.
  for (int difficulty = 4; difficulty >= 1; --difficulty) {
    SCOPED_TRACE(difficulty);
    eng::Node* b = difficultyButton(difficulty);
    ASSERT_NE(b, nullptr);
    const eng::Rect box = b->getBoundingBox();
    EXPECT_NEAR(box.origin.y - below, 0.05f * kH, 0.01f);
    EXPECT_NEAR(b->getPositionX(), 0.5f * kW, 0.01f);
    EXPECT_FLOAT_EQ(b->getScaleX(), kH / 1000);
    below = box.origin.y + box.size.height;
  }
  // Brutal and hard sparkle; the other two do not.
  EXPECT_EQ(sparkles(*difficultyButton(4)), 1);
  EXPECT_EQ(sparkles(*difficultyButton(3)), 1);
  EXPECT_EQ(sparkles(*difficultyButton(2)), 0);
  EXPECT_EQ(sparkles(*difficultyButton(1)), 0);
}

TEST_F(ChooseFighterTest, FirstVisitDayIsKeptUntilAnotherDayEndsTheWait) {
  struct Case {
    const char* before;  // null: no file
    int day;
    const char* after;
  };
  // A missing file, or text that gives no positive number, counts as a first visit and stores
  // today. A different day ends the wait even if its number is lower, so 31 followed by 1 gives
  // 100. No day of the month equals 100, so that value stays.
  for (const Case& c :
       {Case{nullptr, 31, "31"}, Case{"31", 1, "100"}, Case{"31", 31, "31"}, Case{"100", 7, "100"},
        Case{"0", 5, "5"}, Case{"junk", 7, "7"}, Case{"-4", 9, "9"}}) {
    SCOPED_TRACE(std::string(c.before ? c.before : "(none)") + " on day " + std::to_string(c.day));
    restartFixture();
    if (c.before) putProgress("\\time.txt", c.before);
    ChooseFighter::updateFirstVisitDay(c.day);
    EXPECT_EQ(progressText("\\time.txt"), c.after);
  }
}

TEST_F(ChooseFighterTest, OpeningTheScreenRecordsTheVisitBeforeAnythingElse) {
  putProgress("\\time.txt", "3");
  open(2);
  EXPECT_EQ(progressText("\\time.txt"), "100");  // day 15 is not the first day 3
  // Stage 3 is not cleared here, so the pick can succeed only because this same opening has
  // already turned the stored 3 into 100.
  pick(layer(), 5);
  EXPECT_EQ(chosenCharacter, 5);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ChooseFighterTest, LockedKrioSaysSoEveryTimeAndChangesNothing) {
  struct Case {
    const char* name;
    int mode;
    bool player1First;  // two-player: player 1 has picked before
    bool byKey;
  };
  for (const Case& c : {Case{"button", 2, false, false}, Case{"key", 2, false, true},
                        Case{"second player", 3, true, false}}) {
    SCOPED_TRACE(c.name);
    restartFixture();
    ChooseFighter* screen = open(c.mode);
    if (c.player1First) pick(screen, 1);
    // Taken after player 1's pick, so the last row expects fighter 1 and the set flag to survive
    // the refusal.
    const int character = chosenCharacter;
    const bool p1 = player1Choosen;
    // Player 1's accepted pick plays the same sound, so it is dropped from the record before the
    // refusals are checked.
    eng::SoundEngine::get().clearCalls();
    // Two tries show that the message is not limited to the first. Key 1 belongs to Krio, the
    // leftmost fighter.
    for (int i = 0; i < 2; ++i) c.byKey ? tapKey(kKey1) : pick(screen, 5);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].title, "Player Locked");
    EXPECT_EQ(boxes()[0].text,
              "Finish Stage 3 to unlock Krio, \nOr Wait for 2 days after game install.");
    EXPECT_FALSE(choosen);
    EXPECT_EQ(chosenCharacter, character);
    EXPECT_EQ(player1Choosen, p1);
    EXPECT_EQ(effectCount("sounds/repo3.mp3"), 0);
  }
}

TEST_F(ChooseFighterTest, KrioOpensAfterStageThreeOrTheWait) {
  struct Case {
    const char* stage3;
    const char* time;
    bool open;
  };
  // Either condition is enough. "2x" counts as cleared and "0" does not. A stored 15 equals the
  // fixed day, so the wait still runs, and with no time file the opening itself stores 15.
  for (const Case& c : {Case{nullptr, nullptr, false}, Case{"1", nullptr, true},
                        Case{"0", "100", true}, Case{"0", "15", false}, Case{"2x", "15", true}}) {
    SCOPED_TRACE(std::string(c.stage3 ? c.stage3 : "-") + "/" + (c.time ? c.time : "-"));
    restartFixture();
    if (c.stage3) putProgress("\\stage3.txt", c.stage3);
    if (c.time) putProgress("\\time.txt", c.time);
    ChooseFighter* screen = open(2);
    pick(screen, 5);
    EXPECT_EQ(choosen, c.open);
    EXPECT_EQ(boxes().empty(), c.open);
  }
}

TEST_F(ChooseFighterTest, OnePlayerPickSlidesInTheDifficultiesAndIgnoresMorePicks) {
  ChooseFighter* screen = open(2);
  pick(screen, 2);
  EXPECT_TRUE(choosen);
  EXPECT_EQ(chosenCharacter, 2);
  EXPECT_FALSE(label(ChooseFighter::kSelectPlayer1Tag)->isVisible());
  EXPECT_FALSE(label(ChooseFighter::kSelectPlayer2Tag)->isVisible());
  EXPECT_EQ(effectCount("sounds/repo3.mp3"), 1);
  // With choosen set, a further pick changes neither the fighter nor the sound count.
  pick(screen, 3);
  EXPECT_EQ(chosenCharacter, 2);
  EXPECT_EQ(effectCount("sounds/repo3.mp3"), 1);
  runSeconds(0.55);
  // Both halves move by one width: the roster from 0 to -W, the difficulties from W to 0.
  EXPECT_NEAR(roster()->getPositionX(), -kW, 0.01f);
  EXPECT_NEAR(difficulties()->getPositionX(), 0, 0.01f);
}

TEST_F(ChooseFighterTest, ADifficultyHandsTheFixedTeamOnToTheStageSelection) {
  struct Case {
    int index;
    int difficulty;
    const char* id;
  };
  for (const Case& c : {Case{1, 1, "ryu"}, Case{2, 2, "ryuevil"}, Case{3, 3, "girl"},
                        Case{4, 4, "darkjon"}, Case{5, 2, "krio"}}) {
    SCOPED_TRACE(c.id);
    restartFixture();
    unlockKrio();
    open(2);
    pickThrough(c.index, 0, c.difficulty);
    EXPECT_EQ(chosenDifficulty, c.difficulty);
    EXPECT_EQ(effectCount("sounds/repo4.mp3"), 1);
    // The lists compare name pointers, not letters, so the hand-off has to pass on the very
    // entries of the fixed team.
    EXPECT_EQ(playersForwardStgChoose, *onePlayerTeam(c.id));
    EXPECT_STREQ(computerNameStgChoose, c.id);
    EXPECT_EQ(difficultyValStgChoose, c.difficulty);
    // The one-player game changes its number on the way: opened as 2 here, it reaches the stage
    // selection as 1, while the two-player 3 stays 3.
    EXPECT_EQ(gameMODE, 1);
    runSeconds(0.3);
    EXPECT_EQ(runningName(), "ChooseStage");
  }
}

TEST_F(ChooseFighterTest, TwoPlayersPickInTurnAndMayPickTheSameFighter) {
  // An earlier one-player hand-off left a five-fighter list behind.
  open(2);
  pickThrough(1, 0, 1);
  // Makes sure the long list really was handed on; without it the check of entry 2 below would
  // prove little.
  ASSERT_NE(playersForwardStgChoose[4], nullptr);

  restartFixture();
  ChooseFighter* screen = open(3);
  pick(screen, 4);
  EXPECT_TRUE(player1Choosen);
  // In mode 3 the first pick sets only player1Choosen. choosen waits for the second pick, and
  // until then the roster stays in place.
  EXPECT_FALSE(choosen);
  EXPECT_EQ(chosenCharacter, 4);
  EXPECT_FALSE(label(ChooseFighter::kSelectPlayer1Tag)->isVisible());
  eng::Node* second = label(ChooseFighter::kSelectPlayer2Tag);
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->getNumberOfRunningActions(), 1u);  // blinking
  EXPECT_NEAR(roster()->getPositionX(), 0, 0.01f);

  runSeconds(0.3);  // part-way through the blink
  pick(screen, 4);
  EXPECT_TRUE(choosen);
  EXPECT_STREQ(player2, "darkjon");
  EXPECT_FALSE(second->isVisible());
  // Hiding the label is not enough, as a blink still running could switch it on again.
  EXPECT_EQ(second->getNumberOfRunningActions(), 0u);

  screen->selectedCharacterWithHard(nullptr);
  EXPECT_STREQ(playersForwardStgChoose[0], "darkjon");
  // Compared as addresses: the entry is the player2 buffer itself, so writing another name there
  // changes the team too.
  EXPECT_EQ(playersForwardStgChoose[1], player2);
  EXPECT_EQ(playersForwardStgChoose[2], nullptr);  // the end entry, not a stale fighter
  EXPECT_EQ(gameMODE, 3);
  EXPECT_EQ(difficultyValStgChoose, 3);
}

TEST_F(ChooseFighterTest, BackToTheRosterClearsBothPicks) {
  ChooseFighter* screen = open(3);
  pick(screen, 1);
  pick(screen, 3);
  runSeconds(0.55);
  screen->backCall(nullptr);
  EXPECT_FALSE(choosen);
  EXPECT_FALSE(player1Choosen);
  EXPECT_EQ(chosenCharacter, 0);
  EXPECT_TRUE(label(ChooseFighter::kSelectPlayer1Tag)->isVisible());
  runSeconds(0.55);
  EXPECT_NEAR(roster()->getPositionX(), 0, 0.01f);
  EXPECT_NEAR(difficulties()->getPositionX(), kW, 0.01f);

  // A difficulty now picks nothing more; the next fighter is player 1's again.
  screen->selectedCharacterWithEasy(nullptr);
  // With choosen cleared, a difficulty has no pick to hand on, so the scene must stay.
  EXPECT_EQ(runningName(), "ChooseFighter");
  pick(screen, 2);
  EXPECT_TRUE(player1Choosen);
  EXPECT_FALSE(choosen);
  EXPECT_EQ(chosenCharacter, 2);
}

TEST_F(ChooseFighterTest, KeysPickFightersThenDifficulties) {
  struct Case {
    int key;
    int character;   // picked by the key on the roster (0: none)
    int difficulty;  // picked by the key on the difficulties (0: none)
  };
  // The digits follow the roster from left to right, not the tags: key 1 takes Krio at 0.15 W and
  // key 5 takes Tia at 0.85 W. As difficulties only 1 to 4 count.
  for (const Case& c : {Case{kKey1, 5, 1}, Case{kKey2, 4, 2}, Case{kKey3, 2, 3}, Case{kKey4, 1, 4},
                        Case{kKey5, 3, 0}}) {
    SCOPED_TRACE(c.key);
    restartFixture();
    unlockKrio();
    open(2);
    tapKey(c.key);
    EXPECT_TRUE(choosen);
    EXPECT_EQ(chosenCharacter, c.character);
    EXPECT_EQ(chosenDifficulty, 1);  // a difficulty key on the roster picks a fighter
    // The same key now means a difficulty, without waiting for the slide: key 2 first takes
    // fighter 4, then difficulty 2.
    tapKey(c.key);
    runSeconds(0.3);
    if (c.difficulty) {
      EXPECT_EQ(runningName(), "ChooseStage");
      EXPECT_EQ(difficultyValStgChoose, c.difficulty);
    } else {
      EXPECT_EQ(runningName(), "ChooseFighter");
      EXPECT_EQ(chosenDifficulty, 1);
    }
  }
}

TEST_F(ChooseFighterTest, SpaceDrawsAFighterOtherThanKrioThenADifficulty) {
  for (int r = 0; r <= 5; ++r) {
    SCOPED_TRACE(r);
    restartFixture();
    unlockKrio();
    open(2);
    // The first value serves the fighter draw, the second the difficulty draw.
    eng::random().scriptInts({r, r});
    tapKey(kSpace);
    // 0, 1 and 2 give 1, 2 and 3, while 3, 4 and 5 all give 4. Krio is unlocked, so it is the draw
    // that leaves him out, not the lock.
    const int expected = r < 3 ? r + 1 : 4;
    EXPECT_EQ(chosenCharacter, expected);
    tapKey(kSpace);
    EXPECT_EQ(chosenDifficulty, expected);
  }
}

TEST_F(ChooseFighterTest, BackKeysLeaveForTheMainMenuFromEitherStep) {
  for (int key : {6, 7, 23}) {
    for (bool picked : {false, true}) {
      SCOPED_TRACE(std::to_string(key) + (picked ? " picking a difficulty" : " on the roster"));
      restartFixture();
      ChooseFighter* screen = open(2);
      // Keeps the layer alive after it leaves the scene, so that its parent and children can still
      // be checked.
      eng::Ref<ChooseFighter> keep(screen);
      if (picked) pick(screen, 1);
      tapKey(key);
      EXPECT_EQ(screen->getParent(), nullptr);
      EXPECT_EQ(screen->getChildrenCount(), 0u);
      runSeconds(0.6);
      EXPECT_NE(runningName(), "ChooseFighter");
      EXPECT_NE(runningName(), "ChooseStage");
    }
  }
}

TEST_F(ChooseFighterTest, OnlyTheFirstOfTwoQuickDifficultiesIsHandedOn) {
  ChooseFighter* screen = open(2);
  pick(screen, 1);
  screen->selectedCharacterWithEasy(nullptr);
  screen->selectedCharacterWithBrutal(nullptr);
  EXPECT_EQ(difficultyValStgChoose, 1);
  runSeconds(0.3);
  EXPECT_EQ(runningName(), "ChooseStage");
}

TEST_F(ChooseFighterTest, TouchesOnTheButtonsPickAFighterAndADifficulty) {
  open(2);
  eng::Director::get().step();
  tapNode(*roster()->getChildByTag(3));
  EXPECT_EQ(chosenCharacter, 3);
  // The difficulties start off the screen, so the slide has to end before a touch can land on
  // their buttons.
  runSeconds(0.55);
  tapNode(*difficultyButton(4));
  EXPECT_EQ(difficultyValStgChoose, 4);
  EXPECT_EQ(playersForwardStgChoose, *onePlayerTeam("girl"));
}

}  // namespace
}  // namespace zorvane::testing

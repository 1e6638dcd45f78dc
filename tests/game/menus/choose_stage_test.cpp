// choose_stage_test.cpp: the stage selection: the strip of frames, the locks
// read from the progress files, picks by button, touch and key, the random
// key, the way back and the hand-off to the versus screen.
#include "game/menus/choose_stage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/random.h"
#include "engine/media/label.h"
#include "engine/ui/scroll_view.h"
#include "game/menus/choose_fighter.h"
#include "game/menus/selection_helpers.h"
#include "screens_fixture.h"

namespace zorvane::testing {
namespace {

constexpr int kSpace = 59;

class ChooseStageTest : public ScreensFixture {
 protected:
  // The stage selection as the fighter selection opens it.
  ChooseStage* open(int mode = 1, int difficulty = 2) {
    // The team and the opponent name are both "girl". Mode 1 is the one-player game as the fighter
    // selection hands it on.
    const TeamList& team = *onePlayerTeam("girl");
    run(ChooseStage::scene(team.data(), "girl", difficulty, 1, 0, 0, 1, mode));
    return runningLayer<ChooseStage>();
  }
  static void clearStages(std::initializer_list<int> stages) {
    for (int s : stages) putProgress(progress::stageFileName(s), "1");
  }
  // Finds the lock pictures by their z-order 10 inside the strip; the tag of each is the number of
  // the stage it covers.
  static std::set<int> lockPictures(const ChooseStage& screen) {
    std::set<int> locked;
    for (const auto& c : screen.strip()->getInnerContainer()->getChildren())
      if (c->getLocalZOrder() == 10) locked.insert(c->getTag());
    return locked;
  }
  // The frames hang in a menu inside the strip, tagged by stage. The first menu found answers the
  // search.
  static eng::Node* frame(const ChooseStage& screen, int stage) {
    for (const auto& c : screen.strip()->getInnerContainer()->getChildren())
      if (auto* menu = dynamic_cast<eng::Menu*>(c.get())) return menu->getChildByTag(stage);
    return nullptr;
  }
  static void press(ChooseStage* screen, int stage) {
    switch (stage) {
      case 1:
        screen->stage1(nullptr);
        break;
      case 2:
        screen->stage2(nullptr);
        break;
      case 3:
        screen->stage3(nullptr);
        break;
      case 4:
        screen->stage4(nullptr);
        break;
      case 5:
        screen->stage5(nullptr);
        break;
      case 6:
        screen->stage6(nullptr);
        break;
      // Takes 7, but also any number outside 1 to 6.
      default:
        screen->stage7(nullptr);
        break;
    }
  }
  static bool lockMessageShown() {
    // Only the latest box counts. The empty test has to come first, because back() on an empty
    // list is undefined.
    return !boxes().empty() && boxes().back().title == "Z.R.V" &&
           boxes().back().text == "Stage Locked. You must clear the Stage to unlock.";
  }
};

TEST_F(ChooseStageTest, LaysTheFramesOutOnASidewaysStrip) {
  ChooseStage* screen = open();
  auto* title = dynamic_cast<eng::Label*>(screen->getChildByTag(ChooseStage::kTitleTag));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "Select Stage");
  EXPECT_EQ(title->getPosition(), (eng::Vec2{0.5f * kW, 0.9f * kH}));
  EXPECT_FLOAT_EQ(title->getScaleX(), kH * 0.003f);
  EXPECT_EQ(title->getNumberOfRunningActions(), 1u);

  eng::ScrollView* strip = screen->strip();
  EXPECT_EQ(strip->getViewSize(), (eng::Size{kW, 0.9f * kH}));
  // Seven frames spaced W / 5 put the last centre at 1.4 W, so 1.8 W leaves 0.4 W beyond it and
  // lets the strip scroll by 0.8 W.
  EXPECT_EQ(strip->getInnerContainerSize(), (eng::Size{1.8f * kW, 0.9f * kH}));
  EXPECT_EQ(strip->getDirection(), eng::ScrollView::Direction::Horizontal);
  EXPECT_TRUE(strip->isBounceEnabled());
  EXPECT_TRUE(strip->isTouchEnabled());
  for (int stage = 1; stage <= 7; ++stage) {
    SCOPED_TRACE(stage);
    eng::Node* f = frame(*screen, stage);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->getPositionX(), stage * kW / 5, 0.01f);
    EXPECT_NEAR(f->getPositionY(), 0.45f * kH, 0.01f);
    EXPECT_FLOAT_EQ(f->getScaleX(), kH * 0.0013f);
  }
  // The whole record is compared, so opening the screen must make this one call and no other.
  EXPECT_EQ(bridgeCalls, std::vector<std::string>{"showAd(abc)"});
}

TEST_F(ChooseStageTest, EachStageLooksOnlyAtItsPredecessor) {
  struct Case {
    const char* name;
    std::initializer_list<int> cleared;
    std::set<int> locked;
  };
  // Stage 1 has no lock, and stage n asks only about stage n - 1. With stage 6 alone cleared,
  // stage 7 is therefore open while 2 to 6 are locked.
  const Case cases[] = {
      {"no files", {}, {2, 3, 4, 5, 6, 7}},
      {"only stage 6", {6}, {2, 3, 4, 5, 6}},
      {"stages 1 and 2", {1, 2}, {4, 5, 6, 7}},
      {"all", {1, 2, 3, 4, 5, 6}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int stage = 1; stage <= 7; ++stage) {
      SCOPED_TRACE(stage);
      // A taken pick leaves the screen and shuts out later ones, so each press gets a fresh screen
      // and fresh files.
      restartFixture();
      clearStages(c.cleared);
      ChooseStage* screen = open();
      if (stage == 1) {
        EXPECT_EQ(lockPictures(*screen), c.locked);
      }
      // The number is a global that outlives the screen. 0 is no stage, so finding it still there
      // proves that nothing was handed on.
      stageNumberSet = 0;
      press(screen, stage);
      const bool locked = c.locked.count(stage) == 1;
      EXPECT_EQ(lockMessageShown(), locked);
      EXPECT_EQ(stageNumberSet, locked ? 0 : stage);
    }
  }
}

TEST_F(ChooseStageTest, TheLockIsReadAgainAtEachPress) {
  // A file holding "0" locks the next stage just as a missing one does.
  putProgress("\\stage2.txt", "0");
  ChooseStage* screen = open();
  press(screen, 3);
  EXPECT_TRUE(lockMessageShown());
  putProgress("\\stage2.txt", "1");  // cleared meanwhile; the picture still shows the lock
  eng::clearMessageBoxCalls();
  press(screen, 3);
  EXPECT_TRUE(boxes().empty());
  // The press goes by the file as it is now, not by the picture drawn when the screen was built.
  EXPECT_EQ(stageNumberSet, 3);
}

TEST_F(ChooseStageTest, AnOpenStageHandsTheChoicesToTheVersusScreen) {
  clearStages({1, 2, 3, 4});
  ChooseStage* screen = open(1, 3);
  EXPECT_EQ(gameMODE, 1);
  EXPECT_STREQ(computerNameStgChoose, "girl");
  EXPECT_EQ(difficultyValStgChoose, 3);
  press(screen, 5);
  EXPECT_EQ(effectCount("sounds/repo4.mp3"), 1);
  EXPECT_EQ(stageNumberSet, 5);
  EXPECT_EQ(gameMOde, 1);
  EXPECT_EQ(difficultyValAgainst, 3);
  EXPECT_EQ(playersForward, *onePlayerTeam("girl"));
  EXPECT_STREQ(fighterNameAgainst, "girl");
  EXPECT_STREQ(computerNameAgainst, "ryuevil");  // team entry 1, not the opponent given
  runSeconds(0.3);
  EXPECT_EQ(runningName(), "FightAgainst");
}

TEST_F(ChooseStageTest, TheFactoryCopiesTheTeamUpToItsEndEntry) {
  // Only the factory's effect on the globals matters here, so no scene is run. This first call
  // fills five entries, which the shorter list below has to cut off.
  ChooseStage::scene(onePlayerTeam("ryu")->data(), "ryu", 1, 1, 0, 0, 1, 2);
  copyName(player2, "krio");
  const TeamList two = twoPlayerTeam("girl");
  ChooseStage::scene(two.data(), "girl", 4, 9, 9, 9, 6, 3);
  EXPECT_EQ(playersForwardStgChoose[0], two[0]);
  EXPECT_EQ(playersForwardStgChoose[1], player2);
  EXPECT_EQ(playersForwardStgChoose[2], nullptr);  // ends the list before the older entries
  EXPECT_EQ(gameMODE, 3);
  EXPECT_EQ(difficultyValStgChoose, 4);

  // Seven fighters and no end entry: exactly seven are read.
  const TeamList full = {"ryu", "girl", "ryu", "girl", "ryu", "girl", "krio"};
  // No null ends this list, so the copy must stop by count after the seventh entry.
  ChooseStage::scene(full.data(), nullptr, 1, 1, 0, 0, 1, 2);
  EXPECT_EQ(playersForwardStgChoose, full);
  EXPECT_STREQ(computerNameStgChoose, "");

  // No list at all reads as an empty one.
  ChooseStage::scene(nullptr, "ryu", 1, 1, 0, 0, 1, 2);
  EXPECT_EQ(playersForwardStgChoose[0], nullptr);
}

TEST_F(ChooseStageTest, DigitKeysPickTheirStage) {
  for (int stage = 1; stage <= 7; ++stage) {
    SCOPED_TRACE(stage);
    restartFixture();
    clearStages({1, 2, 3, 4, 5, 6});
    open();
    tapKey(76 + stage);
    EXPECT_EQ(stageNumberSet, stage);
  }
}

TEST_F(ChooseStageTest, SpacePicksStageOneTwiceAsOftenAsTheOthers) {
  // Indexed by the draw: 0 gives stage 7, 1 to 5 give the stage one higher, and 6 and 7 both give
  // stage 1, two of the eight values.
  const int expected[8] = {7, 2, 3, 4, 5, 6, 1, 1};
  for (int r = 0; r <= 7; ++r) {
    SCOPED_TRACE(r);
    restartFixture();
    clearStages({1, 2, 3, 4, 5, 6});
    open();
    eng::random().scriptInts({r});
    tapKey(kSpace);
    EXPECT_EQ(stageNumberSet, expected[r]);
  }
}

TEST_F(ChooseStageTest, ARandomLockedStageShowsTheLockMessage) {
  open();
  eng::random().scriptInts({3});  // stage 4, locked without progress
  tapKey(kSpace);
  EXPECT_TRUE(lockMessageShown());
  EXPECT_EQ(runningName(), "ChooseStage");
}

TEST_F(ChooseStageTest, BackLeadsToTheFighterSelectionOfTheSameMode) {
  struct Case {
    int mode;
    int key;  // 0: the back button's handler
    int selectionMode;
  };
  // Modes 1 and 2 both go back to selection mode 2, while 3 returns as 3, so the one-player number
  // is translated back on this way.
  for (const Case& c : {Case{1, 0, 2}, Case{2, 6, 2}, Case{3, 7, 3}, Case{3, 23, 3}}) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.key));
    restartFixture();
    ChooseStage* screen = open(c.mode);
    // Holds the layer past its removal from the scene, so that its parent and children can still
    // be checked.
    eng::Ref<ChooseStage> keep(screen);
    if (c.key) {
      tapKey(c.key);
    } else {
      screen->goBackNow(nullptr);
    }
    EXPECT_EQ(effectCount("sounds/repo2.mp3"), 1);
    EXPECT_EQ(screen->getParent(), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    EXPECT_EQ(gameMode, c.selectionMode);
    runSeconds(0.2);
    EXPECT_EQ(runningName(), "ChooseFighter");
  }
}

TEST_F(ChooseStageTest, OnlyTheFirstOfTwoQuickPicksIsHandedOn) {
  // Clearing stage 1 opens stage 2, so it is the earlier pick that stops the later ones, not a
  // lock.
  clearStages({1});
  ChooseStage* screen = open();
  press(screen, 1);
  press(screen, 2);
  tapKey(76 + 2);
  EXPECT_EQ(stageNumberSet, 1);
  runSeconds(0.3);
  EXPECT_EQ(runningName(), "FightAgainst");
  EXPECT_EQ(stageNumberSet, 1);
}

TEST_F(ChooseStageTest, ATapOnAFramePicksItAndADragOnlyScrolls) {
  ChooseStage* screen = open();
  eng::Director::get().step();
  auto& input = eng::InputDispatcher::get();
  const eng::Vec2 start{0.6f * kW, 0.45f * kH};  // on stage 3's frame
  input.queueTouch(eng::TouchPhase::Began, 1, start);
  eng::Director::get().step();
  // Ten moves of 30 take the finger 300 to the left, with a frame after each so that they arrive
  // one by one.
  for (int i = 1; i <= 10; ++i) {
    input.queueTouch(eng::TouchPhase::Moved, 1, {start.x - 30.0f * i, start.y});
    eng::Director::get().step();
  }
  input.queueTouch(eng::TouchPhase::Ended, 1, {start.x - 300, start.y});
  eng::Director::get().step();
  EXPECT_LT(screen->strip()->getContentOffset().x, 0);
  EXPECT_TRUE(boxes().empty());
  // The touch began on a frame, so the missing sound shows that the drag did not count as a press.
  EXPECT_EQ(effectCount("sounds/repo4.mp3"), 0);

  // Once the glide settles, a tap reaches the frame under it (stage 5, locked).
  runSeconds(3);
  tapNode(*frame(*screen, 5));
  EXPECT_TRUE(lockMessageShown());
  // The sound plays for a locked stage too: it marks the press, not a successful pick.
  EXPECT_EQ(effectCount("sounds/repo4.mp3"), 1);
}

}  // namespace
}  // namespace zorvane::testing

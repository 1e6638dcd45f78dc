// Pause, the save-me offer and the ways out of a fight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "engine/platform/message_box.h"
#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/ui_util.h"
#include "game/platform/bridge.h"
#include "hud_fixture.h"

namespace zorvane::testing {
namespace {

// Answers the nine platform calls from a table, and records them.
class ScriptedPlatform : public PlatformBackend {
 public:
  // The name is recorded before the answer is chosen, so refused calls appear in the list too. A
  // method other than the two video ones returns 0, and the second argument is ignored.
  JavaCallResult callStaticIntMethod(const char* method, const char*) override {
    calls.emplace_back(method);
    const std::string m = method;
    if (m == "playVideo") return {JavaCallOutcome::Returned, videoAllowed};
    if (m == "checkFinishedVideo") return {JavaCallOutcome::Returned, videoWatched};
    return {JavaCallOutcome::Returned, 0};
  }
  int rewardedSavesLeft() override { return savesLeft; }
  // These answers are read at the moment of each call, so a test can change one in mid-fight: 0
  // refuses the video, 1 grants it.
  int videoAllowed = 0;
  // The value -1 stands for a platform that does not say how many saves are left; 0 means they are
  // used up.
  int savesLeft = -1;
  int videoWatched = 0;
  std::vector<std::string> calls;
};

class Pause : public HudFixture {
 protected:
  // The backend goes in after the base set-up, and old message boxes are cleared so that a test
  // can expect an exact count.
  void SetUp() override {
    HudFixture::SetUp();
    setPlatformBackend(&platform);
    eng::clearMessageBoxCalls();
  }
  // The backend is a member of this fixture, so its pointer is withdrawn before the object can go
  // away. restartFixture reaches this override and SetUp as well, which puts the same platform
  // back with its answers and recorded calls kept.
  void TearDown() override {
    setPlatformBackend(nullptr);
    HudFixture::TearDown();
  }
  eng::Node* item(int tag) { return hud().getChildByTag(hud::kMenu)->getChildByTag(tag); }
  // Adds the comparison result as 0 or 1, counting the calls recorded since the sound engine was
  // last cleared.
  int soundCalls(eng::SoundCall::Kind kind) {
    int n = 0;
    for (const auto& c : eng::SoundEngine::get().getCalls()) n += c.kind == kind;
    return n;
  }

  ScriptedPlatform platform;
};

TEST_F(Pause, PausingTwiceReturnsToRunning) {
  startOnePlayer();
  eng::Node* pause = item(hud::kPauseButton);
  // The height is measured while the fight runs, because the button's resting places are fractions
  // of it: a button 40 high starts at y 30 and settles at y 20 after a resume.
  const float h = sizeOf(*pause).height;
  EXPECT_FLOAT_EQ(pause->getPositionY(), 0.75f * h);

  // Calls made while the fight was starting are dropped, so the exact list and counts below belong
  // to the pause alone.
  platform.calls.clear();
  eng::SoundEngine::get().clearCalls();
  hud().pauseCall(nullptr);
  EXPECT_TRUE(gamePauseEndless);
  EXPECT_TRUE(eng::Director::get().isPaused());
  EXPECT_FLOAT_EQ(pause->getPositionY(), 0.2f * kH);
  EXPECT_TRUE(hud().getChildByTag(hud::kPausedLabel)->isVisible());
  for (int tag : {hud::kBackButton, hud::kPlayAgainButton}) {
    auto* b = dynamic_cast<eng::MenuItem*>(item(tag));
    EXPECT_TRUE(b->isVisible() && b->isEnabled()) << tag;
  }
  // Comparing whole vectors checks the order as well, and fails on an extra call.
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"showAd", "displayInterAds"}));
  EXPECT_EQ(soundCalls(eng::SoundCall::Kind::PauseMusic), 1);
  // One pause is expected to pause the effects twice, while the music is paused once.
  EXPECT_EQ(soundCalls(eng::SoundCall::Kind::PauseAllEffects), 2);

  // Paused: timers and actions stand still.
  const double before = eng::Director::get().getTime();
  const int partners = playerValue;
  // Three seconds is longer than the 2 s partner timer, so a timer that still ran would have had
  // time to change playerValue.
  runSeconds(3);
  EXPECT_EQ(playerValue, partners);

  hud().pauseCall(nullptr);
  EXPECT_FALSE(gamePauseEndless);
  EXPECT_FALSE(eng::Director::get().isPaused());
  EXPECT_FALSE(hud().getChildByTag(hud::kPausedLabel)->isVisible());
  EXPECT_FALSE(dynamic_cast<eng::MenuItem*>(item(hud::kBackButton))->isEnabled());
  EXPECT_EQ(platform.calls.back(), "hideAd");
  // The button travels back after the resume, so its place is checked half a second later and with
  // a small tolerance.
  runSeconds(0.5);
  EXPECT_NEAR(pause->getPositionY(), h / 2, 1e-3);
  EXPECT_GT(eng::Director::get().getTime(), before);
}

// The window may hide the mouse cursor only while nothing on screen waits
// for the pointer.
TEST_F(Pause, TheFightIsInPlayOnlyWithoutAPauseOfferOrPanel) {
  // Each state is undone before the next is entered, so each refusal has a single cause. Game over
  // comes last because nothing here takes it back.
  startOnePlayer();
  EXPECT_TRUE(hud().isFightInPlay());
  hud().pauseCall(nullptr);
  EXPECT_FALSE(hud().isFightInPlay()) << "paused";
  hud().pauseCall(nullptr);
  EXPECT_TRUE(hud().isFightInPlay());
  hud().drawSaveLayer();
  EXPECT_FALSE(hud().isFightInPlay()) << "save-me offer";
  hud().continueNow(nullptr, eng::TouchEventType::Ended);
  EXPECT_TRUE(hud().isFightInPlay());
  // The layer is shown directly, without showEndPanel or the game-over flag, so its visibility by
  // itself must end the play.
  hud().stageClearLayer->setVisible(true);
  EXPECT_FALSE(hud().isFightInPlay()) << "stage cleared";
  hud().stageClearLayer->setVisible(false);
  gameOverCheckEndless = true;
  EXPECT_FALSE(hud().isFightInPlay()) << "game over";
}

// The save button says SAVE ME only while the platform grants saves or does
// not say; with today's saves used up it says so, and is refused as ever.
TEST_F(Pause, TheOfferShowsNoSaveMeWhenTodaysSavesAreUsedUp) {
  startOnePlayer();
  const struct {
    int left;
    const char* picture;
  } cases[] = {
      {-1, "images/SaveHero/saveButton1.png"},
      {2, "images/SaveHero/saveButton1.png"},
      {0, "images/SaveHero/noSaves1.png"},
  };
  for (const auto& c : cases) {
    // The count is set before the offer is drawn, since the picture is read from the new layer
    // without a step in between.
    platform.savesLeft = c.left;
    hud().drawSaveLayer();
    ASSERT_NE(hud().saveLayer, nullptr);
    // Gathers the texture key of each touch button's first child, in child order, so entry 0 is
    // the first button of the offer, the save button. If no button had a picture, at(0) would
    // throw and the test would fail.
    std::vector<std::string> pictures;
    for (const auto& child : hud().saveLayer->getChildren())
      if (auto* button = dynamic_cast<eng::TouchButton*>(child.get()))
        if (auto* face = dynamic_cast<eng::Sprite*>(button->getChildren().at(0).get()))
          pictures.push_back(face->getTexture()->getKey());
    EXPECT_EQ(pictures.at(0), c.picture) << c.left;
    // Closes the offer so that the next row draws a new one in the same fight.
    hud().continueNow(nullptr, eng::TouchEventType::Ended);
  }
  // With no saves left the button can still be pressed, and its release leads to the same message
  // as any refused video.
  platform.savesLeft = 0;
  platform.videoAllowed = 0;
  hud().drawSaveLayer();
  hud().saveMeNow(nullptr, eng::TouchEventType::Ended);
  ASSERT_EQ(eng::getMessageBoxCalls().size(), 1u);
  EXPECT_EQ(eng::getMessageBoxCalls()[0].title, "Try Later!");
}

TEST_F(Pause, RefusedSaveKeepsTheOfferAndTheFightPaused) {
  startOnePlayer();
  hud().drawSaveLayer();
  ASSERT_NE(hud().saveLayer, nullptr);
  EXPECT_EQ(hud().saveLayer->getLocalZOrder(), 205);
  EXPECT_TRUE(gamePauseEndless);
  // The check for a watched video is scheduled as soon as the offer opens, before a video is asked
  // for, and must be gone once the offer closes.
  EXPECT_TRUE(hud().isScheduled("checkVideoView"));

  // Only a release counts.
  for (auto type :
       {eng::TouchEventType::Began, eng::TouchEventType::Moved, eng::TouchEventType::Cancelled})
    hud().saveMeNow(nullptr, type);
  EXPECT_TRUE(eng::getMessageBoxCalls().empty());

  platform.videoAllowed = 0;
  hud().saveMeNow(nullptr, eng::TouchEventType::Ended);
  // A count of exactly one also shows that the three events sent before the release left no
  // message behind.
  ASSERT_EQ(eng::getMessageBoxCalls().size(), 1u);
  EXPECT_EQ(eng::getMessageBoxCalls()[0].title, "Try Later!");
  EXPECT_EQ(eng::getMessageBoxCalls()[0].text,
            "Please try again in some time. Saving is only available few times in a day");
  EXPECT_TRUE(gamePauseEndless);
  EXPECT_NE(hud().saveLayer, nullptr);

  // The die button still resumes, without player 1.
  hud().continueNow(nullptr, eng::TouchEventType::Ended);
  EXPECT_FALSE(gamePauseEndless);
  EXPECT_EQ(hud().saveLayer, nullptr);
  EXPECT_FALSE(hud().isScheduled("checkVideoView"));
}

// The pause keys leave an open offer alone until a save is under way; then
// they pause and resume as ever.
TEST_F(Pause, PauseKeysDoNothingWhileTheOfferWaitsForAChoice) {
  startOnePlayer();
  // Sends Escape down and up in separate steps, so each call counts as one complete key press and
  // two calls pause and then resume.
  auto pressPause = [] {
    auto& input = eng::InputDispatcher::get();
    input.queueKey(eng::KeyCode::Escape, true);
    eng::Director::get().step();
    input.queueKey(eng::KeyCode::Escape, false);
    eng::Director::get().step();
  };
  hud().drawSaveLayer();
  pressPause();
  EXPECT_TRUE(gamePauseEndless) << "the offer keeps the fight paused";
  ASSERT_NE(hud().saveLayer, nullptr);
  platform.videoAllowed = 0;
  hud().saveMeNow(nullptr, eng::TouchEventType::Ended);  // refused: paused again
  pressPause();
  EXPECT_TRUE(gamePauseEndless);

  // A granted video lets the fight run on while the offer is still open. From here the first press
  // pauses and the second resumes.
  platform.videoAllowed = 1;
  hud().saveMeNow(nullptr, eng::TouchEventType::Ended);
  ASSERT_FALSE(gamePauseEndless);
  pressPause();
  EXPECT_TRUE(gamePauseEndless) << "a save under way: the keys pause";
  pressPause();
  EXPECT_FALSE(gamePauseEndless);
  // Closing the offer must also end the state of a save under way. If that state outlived the
  // offer, the press below would resume the fight and the flag would be false.
  hud().continueNow(nullptr, eng::TouchEventType::Ended);
  hud().drawSaveLayer();  // a new offer waits for a choice again
  pressPause();
  EXPECT_TRUE(gamePauseEndless);
}

// Once the fight is over its panel shows alone: no pad, arrow, pause or team
// button under or beside the panel's own buttons, and neither the pause keys
// nor a tap where the pause button was brings up the pause menu over it.
TEST_F(Pause, TheEndPanelsShowAloneAndTakeNoPause) {
  struct Case {
    const char* name;
    bool twoPlayers;
    bool cleared;
  };
  for (const Case c :
       {Case{"one player, game over", false, false}, Case{"one player, stage cleared", false, true},
        Case{"two players, game over", true, false},
        Case{"two players, stage cleared", true, true}}) {
    // The rows end with the fight over and its controls hidden, so each one starts from a new
    // fight.
    restartFixture();
    if (c.twoPlayers)
      startTwoPlayers();
    else
      startOnePlayer();
    runSeconds(0.5);
    // The place of the pause button is taken before the panel opens, because the tap further down
    // must land where the button was, not on a node found afterwards.
    const eng::Vec2 pauseAt = screenCentreOf(*item(hud::kPauseButton));
    // The controls differ by mode: two players have a pad layer each, while one player has
    // separate buttons and arrows. The menu holding the pause button is common to both.
    std::vector<eng::Node*> controls = {hud().getChildByTag(hud::kMenu)};
    if (c.twoPlayers) {
      controls.push_back(hud().player1ControlLayer.get());
      controls.push_back(hud().player2ControlLayer.get());
    } else {
      controls.push_back(hud().punchButton.get());
      controls.push_back(hud().jumpButton.get());
      controls.push_back(hud().getChildByTag(hud::kLeftArrow));
    }
    gameOverCheckEndless = true;  // as the loss or the clear sets it
    hud().showEndPanel(*(c.cleared ? hud().stageClearLayer : hud().gameOverLayer));
    EXPECT_TRUE((c.cleared ? hud().stageClearLayer : hud().gameOverLayer)->isVisible()) << c.name;
    for (eng::Node* n : controls) EXPECT_FALSE(eng::isShownOnScreen(*n)) << c.name;

    auto& input = eng::InputDispatcher::get();
    for (eng::KeyCode key : {eng::KeyCode::Escape, eng::KeyCode::Backspace}) {
      input.queueKey(key, true);
      eng::Director::get().step();
      input.queueKey(key, false);
      eng::Director::get().step();
    }
    // Began and Ended at the same point, a step apart, make a complete tap.
    input.queueTouch(eng::TouchPhase::Began, 1, pauseAt);
    eng::Director::get().step();
    input.queueTouch(eng::TouchPhase::Ended, 1, pauseAt);
    eng::Director::get().step();
    EXPECT_FALSE(gamePauseEndless) << c.name;
    EXPECT_FALSE(hud().getChildByTag(hud::kPausedLabel)->isVisible()) << c.name;
  }
}

TEST_F(Pause, WatchedVideoRevivesPlayerOne) {
  startOnePlayer();
  eng::Node* p1 = player1();
  // The defeated tag is put on by hand, so the offer opens as it would after a loss without a
  // fight having to be lost.
  p1->setTag(node::kPlayer1Defeated);
  hud().drawSaveLayer();
  platform.videoAllowed = 1;
  hud().saveMeNow(nullptr, eng::TouchEventType::Ended);
  EXPECT_FALSE(gamePauseEndless) << "the fight runs while the video plays";
  EXPECT_NE(hud().saveLayer, nullptr);
  // By now the scheduled check has had two seconds to ask the platform, which still answers 0, so
  // the offer must stay.
  runSeconds(2.1);
  EXPECT_NE(hud().saveLayer, nullptr) << "not watched yet";
  platform.videoWatched = 1;
  // The next check must see the changed answer within this time, close the offer and end its own
  // schedule.
  runSeconds(1.05);
  EXPECT_EQ(hud().saveLayer, nullptr);
  EXPECT_FALSE(hud().isScheduled("checkVideoView"));
}

TEST_F(Pause, WaysOutLeadToTheNextScreenWithFreshRecords) {
  struct Row {
    const char* name;
    // The handlers differ in their parameters. Lambdas without captures convert to this one
    // pointer type, so the rows can share a loop.
    void (*leave)(EndlessGameHud&);
    int stage;  // of the next fight
  } rows[] = {
      {"play again", [](EndlessGameHud& h) { h.playAgainCall(nullptr); }, 4},
      {"fight back",
       [](EndlessGameHud& h) { h.onButtonFightBackReleased(nullptr, eng::TouchEventType::Ended); },
       4},
      {"next", [](EndlessGameHud& h) { h.nextCall(nullptr); }, 5},
  };
  for (const Row& row : rows) {
    // The fight is stage 4 at difficulty 3: playing again keeps stage 4, next moves on to 5, and
    // the difficulty is carried over either way.
    startOnePlayer(4, 3);
    EndlessFightScene* old = currentFightLayer;
    // A value other than 0 makes it visible that the next fight starts with cleared records.
    dataSet[0]->hitsLanded = 7;
    // Leaving from a paused fight matters: the director has to run again, or the versus screen's
    // timers would stand still and no new fight would start.
    hud().pauseCall(nullptr);
    row.leave(hud());
    EXPECT_FALSE(eng::Director::get().isPaused()) << row.name;
    // Leaving stops the music; the versus screen on the way stops it too.
    EXPECT_GE(soundCalls(eng::SoundCall::Kind::StopMusic), 1) << row.name;
    runSeconds(9);  // the versus screen starts the next fight after about 8.5 s
    EXPECT_NE(currentFightLayer, old) << row.name;
    EXPECT_EQ(stageNumberEndless, row.stage) << row.name;
    EXPECT_EQ(difficultyLevelEndless, 3) << row.name;
    EXPECT_EQ(dataSet[0]->hitsLanded, 0) << row.name;
    // Also empties the sound record, so the StopMusic count of the next row does not include this
    // one.
    restartFixture();
  }
}

TEST_F(Pause, GiveUpCountsOnlyOnRelease) {
  startOnePlayer();
  EndlessFightScene* old = currentFightLayer;
  // An event other than a release must leave the same fight running, even after a second in which
  // a scene change could have finished.
  hud().onButtonGiveUpReleased(nullptr, eng::TouchEventType::Moved);
  runSeconds(1);
  EXPECT_EQ(currentFightLayer, old);
  hud().onButtonGiveUpReleased(nullptr, eng::TouchEventType::Ended);
  runSeconds(1);
  ASSERT_NE(eng::Director::get().getRunningScene(), nullptr);
  EXPECT_EQ(eng::Director::get().getRunningScene()->getName(), "MenuScene");
}

}  // namespace
}  // namespace zorvane::testing

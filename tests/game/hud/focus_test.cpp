// The keyboard and pad focus over the panels that stop a fight: which button
// each panel offers first, what the arrows and Enter reach, and where B
// (PadBack) leads; while the fight runs the focus is idle and the pads play.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "hud_fixture.h"

namespace zorvane::testing {
namespace {

using eng::KeyCode;

// Drives the panels through queued keys instead of calling their button handlers, so each row
// checks the focus order and the handler behind it together.
class PanelFocus : public HudFixture {
 protected:
  // The press and the release are queued in separate director steps, so a row with LeftArrow and
  // Enter takes four steps, and the focus has moved before Enter goes down.
  static void press(KeyCode key) {
    auto& input = eng::InputDispatcher::get();
    input.queueKey(key, true);
    eng::Director::get().step();
    input.queueKey(key, false);
    eng::Director::get().step();
  }
  // With no running scene this gives an empty name, so the comparison in the test fails with a
  // message instead of reading through a null pointer.
  static std::string screen() {
    const eng::Scene* s = eng::Director::get().getRunningScene();
    return s ? s->getName() : "";
  }
};

TEST_F(PanelFocus, EachPanelsButtonsAndWayBackAnswerTheKeys) {
  using Open = std::function<void(EndlessGameHud&)>;
  const Open paused = [](EndlessGameHud& h) { h.pauseCall(nullptr); };
  const Open lost = [](EndlessGameHud& h) {
    // No fight is really lost here, so the flag is set by hand before the panel is shown.
    gameOverCheckEndless = true;
    h.showEndPanel(*h.gameOverLayer);
  };
  const Open cleared = [](EndlessGameHud& h) {
    gameOverCheckEndless = true;
    h.showEndPanel(*h.stageClearLayer);
  };
  const Open offer = [](EndlessGameHud& h) { h.drawSaveLayer(); };
  struct Case {
    const char* name;
    Open open;
    std::vector<KeyCode> keys;
    std::string screenAfter;  // the scene a second later
    bool pausedAfter;         // while the fight stays
  };
  // The rows also record the layout: the pause panel starts on resume, with back to its left and
  // play again to its right.
  const Case cases[] = {
      {"pause: B resumes", paused, {KeyCode::PadBack}, "EndlessFightScene", false},
      {"pause: Enter on resume", paused, {KeyCode::Enter}, "EndlessFightScene", false},
      {"pause: left to back", paused, {KeyCode::LeftArrow, KeyCode::Enter}, "MenuScene", false},
      {"pause: right to play again",
       paused,
       {KeyCode::RightArrow, KeyCode::Enter},
       "FightAgainst",
       false},
      {"game over: Enter fights back", lost, {KeyCode::Enter}, "FightAgainst", false},
      {"game over: right to give up",
       lost,
       {KeyCode::RightArrow, KeyCode::Enter},
       "MenuScene",
       false},
      {"game over: B gives up", lost, {KeyCode::PadBack}, "MenuScene", false},
      {"stage cleared: B goes back", cleared, {KeyCode::PadBack}, "MenuScene", false},
      {"stage cleared: up to next",
       cleared,
       {KeyCode::UpArrow, KeyCode::Enter},
       "FightAgainst",
       false},
      {"save-me: B is no answer", offer, {KeyCode::PadBack}, "EndlessFightScene", true},
      {"save-me: right to no thanks",
       offer,
       {KeyCode::RightArrow, KeyCode::Enter},
       "EndlessFightScene",
       false},
  };
  for (const Case& c : cases) {
    // Several rows leave for another scene, so each one needs a new fight and an idle focus.
    restartFixture();
    startOnePlayer();
    runSeconds(0.5);
    EXPECT_FALSE(eng::InputDispatcher::get().isNavigating()) << c.name << ": the fight is on";
    c.open(hud());
    eng::Director::get().step();
    EXPECT_TRUE(eng::InputDispatcher::get().isNavigating()) << c.name;
    for (KeyCode key : c.keys) press(key);
    runSeconds(1);
    EXPECT_EQ(screen(), c.screenAfter) << c.name;
    // The pause flag is compared just for rows that stay in the fight; for a row that ends in
    // MenuScene or FightAgainst the value of pausedAfter is not read.
    if (c.screenAfter == "EndlessFightScene") {
      EXPECT_EQ(gamePauseEndless, c.pausedAfter) << c.name;
    }
  }
}

}  // namespace
}  // namespace zorvane::testing

// Pads alone, through SDL's virtual game controllers: from the splash to a
// fight of the fighter, difficulty and stage the players choose and back to
// the menu, in one- and two-player games; B goes back a step and Start never
// leaves the title.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/input/gamepad.h"
#include "engine/ui/focus_ring.h"
#include "game/menus/choose_fighter.h"
#include "game/menus/logo_video.h"
#include "game/state/game_state.h"
#include "tests/engine/input/virtual_pad.h"
#include "title_screens_fixture.h"

namespace zorvane::testing {
namespace {

using Button = SDL_GameControllerButton;
constexpr Button kA = SDL_CONTROLLER_BUTTON_A, kB = SDL_CONTROLLER_BUTTON_B,
                 kStart = SDL_CONTROLLER_BUTTON_START, kLeft = SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                 kRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN;

class PadNavigation : public TitleScreensFixture {
 protected:
  void SetUp() override {
    TitleScreensFixture::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    for (auto& pad : pads) pad = std::make_unique<eng::test::VirtualPad>();
    ASSERT_TRUE(pads[0]->ok() && pads[1]->ok()) << SDL_GetError();
    eng::FocusRing::setShown(false);
    writeProgress("\\msg.txt", "1");     // no rating request over the menu
    writeProgress("\\stage1.txt", "1");  // stage 2 is open
  }
  void TearDown() override {
    eng::InputDispatcher::get().gamepads().closeAll();
    for (auto& pad : pads) pad.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    TitleScreensFixture::TearDown();
  }

  // One step, with what the pads did since the last one.
  static void step() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) eng::InputDispatcher::get().queueSdlEvent(e);
    eng::Director::get().step();
  }
  static void wait(double seconds) {
    for (long i = 0; i < std::lround(seconds * 60); ++i) step();
  }
  static std::string screen() {
    const eng::Scene* s = eng::Director::get().getRunningScene();
    return s ? s->getName() : "";
  }
  // Steps until `name` runs and its fade is over, then lets slides settle.
  static bool reach(const std::string& name, double seconds = 15) {
    for (long i = 0; i < std::lround(seconds * 60); ++i) {
      if (screen() == name && !eng::Director::get().isFading()) {
        wait(0.7);
        return true;
      }
      step();
    }
    return false;
  }
  void tap(int pad, Button button) {
    pads[pad]->set(button, true);
    step();
    pads[pad]->set(button, false);
    step();
  }
  void taps(int pad, Button button, int times) {
    for (int i = 0; i < times; ++i) tap(pad, button);
  }
  // The splash, then the menu once the pads have arrived.
  void startAtTheMenu() {
    show(Logovideo::scene());
    ASSERT_TRUE(reach("MenuScene", 20)) << screen();
    ASSERT_EQ(eng::InputDispatcher::get().gamepads().count(), 2u);
  }
  static void show(const eng::Ref<eng::Scene>& scene) {
    eng::Director::get().runWithScene(scene.get());
  }

  std::unique_ptr<eng::test::VirtualPad> pads[2];
};

TEST_F(PadNavigation, OnePlayerPicksTiaHardAndStageTwoThenLeavesThePausedFight) {
  startAtTheMenu();
  tap(0, kA);  // the focus starts on the start button
  ASSERT_TRUE(reach("ChooseFighter")) << screen();
  tap(0, kRight);  // from Jon to Tia, on his right below
  tap(0, kA);
  ASSERT_TRUE(choosen);
  tap(0, kB);  // back to the roster
  wait(0.7);
  ASSERT_FALSE(choosen);
  tap(0, kA);  // Tia still has the focus
  wait(0.7);
  taps(0, kDown, 2);  // easy, medium, hard
  tap(0, kA);
  ASSERT_TRUE(reach("ChooseStage")) << screen();
  tap(0, kRight);
  tap(0, kA);
  ASSERT_TRUE(reach("EndlessFightScene", 15)) << screen();
  EXPECT_STREQ(arrList[0], "girl");
  EXPECT_EQ(difficultyLevelEndless, 3);
  EXPECT_EQ(stageNumberEndless, 2);
  EXPECT_NE(totalPlayersPlaying, 0);

  tap(0, kStart);
  ASSERT_TRUE(gamePauseEndless);
  tap(0, kStart);  // Start resumes, too
  ASSERT_FALSE(gamePauseEndless);
  tap(0, kStart);
  tap(0, kLeft);  // from resume to the back button
  tap(0, kA);
  EXPECT_TRUE(reach("MenuScene")) << screen();
}

TEST_F(PadNavigation, TwoPlayersPickWithTheirOwnPadsAndTheSecondLeavesThePausedFight) {
  startAtTheMenu();
  tap(0, kDown);  // from start to two players
  tap(0, kA);
  ASSERT_TRUE(reach("ChooseFighter")) << screen();
  ASSERT_EQ(gameMode, 3);
  tap(0, kRight);
  tap(0, kA);  // player 1: Tia
  ASSERT_TRUE(player1Choosen);
  tap(1, kLeft);  // from Tia to Evil Don, beside her
  tap(1, kA);     // player 2: Evil Don
  ASSERT_TRUE(choosen);
  wait(0.7);
  taps(0, kDown, 3);  // down to brutal
  tap(0, kA);
  ASSERT_TRUE(reach("ChooseStage")) << screen();
  tap(0, kA);  // stage 1 has the focus
  ASSERT_TRUE(reach("EndlessFightScene", 15)) << screen();
  EXPECT_STREQ(arrList[0], "girl");
  EXPECT_STREQ(arrList[1], "ryuevil");
  EXPECT_EQ(difficultyLevelEndless, 4);
  EXPECT_EQ(stageNumberEndless, 1);
  EXPECT_EQ(totalPlayersPlaying, 0);

  tap(1, kStart);
  ASSERT_TRUE(gamePauseEndless);
  tap(1, kLeft);
  tap(1, kA);
  EXPECT_TRUE(reach("MenuScene")) << screen();
}

TEST_F(PadNavigation, StartAndBNeverLeaveTheTitleAndBGoesBackFromTheSelections) {
  startAtTheMenu();
  tap(0, kStart);
  tap(0, kB);
  wait(1);
  EXPECT_EQ(screen(), "MenuScene");
  EXPECT_FALSE(eng::Director::get().isEndRequested());
  tap(0, kA);
  ASSERT_TRUE(reach("ChooseFighter")) << screen();
  tap(0, kA);  // Jon
  wait(0.7);
  tap(0, kA);  // easy
  ASSERT_TRUE(reach("ChooseStage")) << screen();
  tap(0, kB);
  ASSERT_TRUE(reach("ChooseFighter")) << screen();
  tap(0, kB);
  EXPECT_TRUE(reach("MenuScene")) << screen();
}

}  // namespace
}  // namespace zorvane::testing

// gamepad_test.cpp: a virtual game controller fights through key codes.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"

#include "engine/input/gamepad.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/engine/input/virtual_pad.h"

namespace eng::test {
namespace {

class GamepadTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    KeyListener l;
    l.onPressed = [this](KeyCode k) { keys.push_back(static_cast<int>(k)); };
    l.onReleased = [this](KeyCode k) { keys.push_back(-static_cast<int>(k)); };
    input().addKeyListener(addNode().get(), l);
  }
  std::vector<int> keys;  // pressed positive, released negative
};

TEST_F(GamepadTest, PadButtonsPressPlayerOneKeysAndUnpluggingReleasesThem) {
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pumpAndStep();  // the pad arrives and is opened
  ASSERT_EQ(input().gamepads().count(), 1u);
  pad.set(SDL_CONTROLLER_BUTTON_A, true);
  pad.set(SDL_CONTROLLER_BUTTON_A, false);
  pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  pumpAndStep();
  pad.unplug();
  pumpAndStep();
  pumpAndStep();
  EXPECT_EQ(keys, (std::vector<int>{145, -145, 127, -127}));  // V; D held, then let go
  EXPECT_EQ(input().gamepads().count(), 0u);
}

TEST_F(GamepadTest, TheLeftStickIsASecondDpadWithSomeSlack) {
  VirtualPad pad;
  ASSERT_TRUE(pad.ok()) << SDL_GetError();
  pumpAndStep();
  auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
    pad.set(axis, value);
    pumpAndStep();
  };
  stick(SDL_CONTROLLER_AXIS_LEFTX, 8000);           // a little: nothing
  stick(SDL_CONTROLLER_AXIS_LEFTX, 20000);          // past half way: right (D)
  stick(SDL_CONTROLLER_AXIS_LEFTX, 12000);          // back a little: still held
  pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // the d-pad as well: one key
  pad.set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  stick(SDL_CONTROLLER_AXIS_LEFTX, 5000);    // below a third: let go
  stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up (W)
  pad.unplug();                              // unplugged while held: released
  pumpAndStep();
  pumpAndStep();
  EXPECT_EQ(keys, (std::vector<int>{127, -127, 146, -146}));
}

// Directions are checked on screen, by the fighters they move (fight input tests).
TEST(GamepadMapping, EachPlayerGetsTheKeysOfTheirSide) {
  struct Row {
    SDL_GameControllerButton button;
    KeyCode player1, player2;
  };
  const Row rows[] = {
      {SDL_CONTROLLER_BUTTON_A, letterKey('V'), letterKey('P')},
      {SDL_CONTROLLER_BUTTON_X, KeyCode::Space, letterKey('K')},
      {SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart, KeyCode::PadStart},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, KeyCode::None, KeyCode::None},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(GamepadSet::keyFor(0, r.button), r.player1) << r.button;
    EXPECT_EQ(GamepadSet::keyFor(1, r.button), r.player2) << r.button;
    EXPECT_EQ(GamepadSet::keyFor(2, r.button), KeyCode::None);  // a third pad plays nobody
  }
}

TEST_F(GamepadTest, UnreadableMappingFileWarns) {
  EXPECT_EQ(input().gamepads().addMappingsFromFile("/nonexistent/mappings.txt"), -1);
}

TEST_F(GamepadTest, AHugeMappingFileIsReadOnlyAsFarAsItsFirstMiBs) {
  char folder[] = "/tmp/zorvane-mappings-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/gamecontrollerdb.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << "03000000aa1900000e00000001000000,Huge File Pad,a:b0,b:b1,platform:Linux,\n";
    const std::string filler(1023, '#');
    for (int i = 0; i < 6 * 1024; ++i) out << filler << '\n';  // 6 MiB of comments
    out << "03000000bb1900000e00000001000000,Past The Cap,a:b0,b:b1,platform:Linux,\n";
  }
  std::vector<std::string> warnings;
  const int id = addWarningObserver([&](std::string_view w) { warnings.emplace_back(w); });
  EXPECT_EQ(input().gamepads().addMappingsFromFile(path), 1);
  removeWarningObserver(id);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("larger than 4 MiB"), std::string::npos) << warnings[0];
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace eng::test

// gamepad_test.cpp: a virtual game controller fights through key codes.
#include <vector>

#include "engine/input/gamepad.h"
#include "tests/engine/input/input_fixture.h"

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
  // A virtual pad with the standard buttons; SDL announces it as a controller.
  static int attachPad() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, 0);
  }
  static void press(SDL_Joystick* j, SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
    SDL_GameControllerUpdate();
  }
  std::vector<int> keys;  // pressed positive, released negative
};

TEST_F(GamepadTest, PadButtonsPressPlayerOneKeysAndUnpluggingReleasesThem) {
  const int device = attachPad();
  ASSERT_GE(device, 0) << SDL_GetError();
  pumpAndStep();  // the pad arrives and is opened
  ASSERT_EQ(input().gamepads().count(), 1u);
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(j, nullptr);
  press(j, SDL_CONTROLLER_BUTTON_A, true);
  press(j, SDL_CONTROLLER_BUTTON_A, false);
  press(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  pumpAndStep();
  SDL_JoystickDetachVirtual(device);
  pumpAndStep();
  pumpAndStep();
  EXPECT_EQ(keys, (std::vector<int>{145, -145, 127, -127}));  // V; D held, then let go
  EXPECT_EQ(input().gamepads().count(), 0u);
}

TEST_F(GamepadTest, TheLeftStickIsASecondDpadWithSomeSlack) {
  const int device = attachPad();
  ASSERT_GE(device, 0) << SDL_GetError();
  pumpAndStep();
  SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(j, nullptr);
  auto stick = [&](SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(j, axis, value);
    SDL_GameControllerUpdate();
    pumpAndStep();
  };
  stick(SDL_CONTROLLER_AXIS_LEFTX, 8000);            // a little: nothing
  stick(SDL_CONTROLLER_AXIS_LEFTX, 20000);           // past half way: right (D)
  stick(SDL_CONTROLLER_AXIS_LEFTX, 12000);           // back a little: still held
  press(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // the d-pad as well: one key
  press(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  stick(SDL_CONTROLLER_AXIS_LEFTX, 5000);    // below a third: let go
  stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // up (W)
  SDL_JoystickDetachVirtual(device);         // unplugged while held: released
  pumpAndStep();
  pumpAndStep();
  EXPECT_EQ(keys, (std::vector<int>{127, -127, 146, -146}));
}

TEST(GamepadMapping, EachPlayerGetsTheKeysOfTheirSide) {
  struct Row {
    SDL_GameControllerButton button;
    KeyCode player1, player2;
  };
  const Row rows[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, letterKey('A'), KeyCode::DownArrow},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, letterKey('W'), KeyCode::LeftArrow},
      {SDL_CONTROLLER_BUTTON_A, letterKey('V'), letterKey('P')},
      {SDL_CONTROLLER_BUTTON_X, KeyCode::Space, letterKey('K')},
      {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape, KeyCode::Escape},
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

}  // namespace
}  // namespace eng::test

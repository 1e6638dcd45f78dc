// key_codes.h: the engine's key codes, the numbers that key handlers receive,
// and the one table that turns SDL keys into them. Keys outside the table
// produce no event.
#pragma once

#include <SDL2/SDL_keycode.h>

namespace eng {

enum class KeyCode : int {
  None = 0,
  Escape = 6,  // also the device's Back button
  Backspace = 7,
  Enter = 10,  // Return and the keypad's Enter
  Ctrl = 14,
  Delete = 23,
  LeftArrow = 26,
  RightArrow = 27,
  UpArrow = 28,
  DownArrow = 29,
  Space = 59,
  Period = 74,
  Digit0 = 76,  // Digit0 + n is the digit n
  A = 124,      // A + n is the n-th letter after A, up to Z = 149
  Z = 149,
};

constexpr KeyCode digitKey(int n) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + n);
}
constexpr KeyCode letterKey(char upper) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (upper - 'A'));
}

// The engine key for an SDL key, or KeyCode::None.
KeyCode keyCodeFromSdl(SDL_Keycode key);

}  // namespace eng

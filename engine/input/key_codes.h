// key_codes.h: the engine's key codes, the numbers that key handlers receive,
// and the one table that turns SDL keys into them. Keys outside the table
// produce no event.
#pragma once

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_keycode.h>

#include <string_view>
#include <vector>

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
  // Pressed by game controllers only, never by a keyboard (gamepad.h).
  PadBack = 200,   // B on menus and panels: back a step
  PadStart = 201,  // Start: pauses or resumes a fight
};

constexpr KeyCode digitKey(int n) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + n);
}
constexpr KeyCode letterKey(char upper) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (upper - 'A'));
}

// The key's name as files write it ("A", "Digit1", "Space", "LeftArrow"), or
// "" for a code without one.
std::string_view keyName(KeyCode key);
// The key a name stands for, or KeyCode::None (names are case-sensitive).
KeyCode keyFromName(std::string_view name);

// The engine key for an SDL key, or KeyCode::None.
KeyCode keyCodeFromSdl(SDL_Keycode key);

// Keys read by their place on the keyboard: a key whose scancode is bound here
// gives its bound engine key whatever the layout prints on it (the fight keys
// stay in place on AZERTY and QWERTZ keyboards); every other key gives the
// key it types (menus that ask for letters and digits), except an engine key
// bound away from its default place: that one answers its new place only.
struct PositionBinding {
  SDL_Scancode scancode;
  KeyCode key;
};
// The fight keys of both players at their places on a US keyboard.
const std::vector<PositionBinding>& defaultPositionBindings();
void setPositionBindings(std::vector<PositionBinding> bindings);
const std::vector<PositionBinding>& getPositionBindings();
// The engine key of a key event: by position when bound, else as typed.
KeyCode keyCodeFromSdl(const SDL_Keysym& key);

}  // namespace eng

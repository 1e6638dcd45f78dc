// gamepad.h: game controllers press the engine's key codes, so a player can
// fight with a pad while the game hears only keys. SDL itself reads mappings
// in the community database format from SDL_GAMECONTROLLERCONFIG and from the
// file named by SDL_GAMECONTROLLERCONFIG_FILE; addMappingsFromFile adds a
// mapping file (the shell reads gamecontrollerdb.txt from the asset folder).
//
// The first pad plays player 1, the second player 2. In a fight:
//
//   pad         player 1          player 2
//   d-pad       A D W S           the arrow of the same direction (the
//               (left right       fight turns the arrows to player 2's
//               up down)          turned pad, so each walks its own way)
//   A (south)   V punch           P punch
//   B (east)    B kick            L kick
//   X (west)    Space power       K power
//   Y (north)   N jump            Period jump
//   Start       PadStart (pause and resume)
//   Back        Ctrl (partner commands)
//
// While a focus ring is active (a menu, or a fight's pause, game-over,
// stage-cleared or save-me panel: InputDispatcher::isNavigating), every pad
// presses the menu keys instead: the d-pad the arrows (moving the focus), A
// Enter (pressing the focused button), B PadBack, Start PadStart; X, Y and
// Back nothing. A button goes up with the key it went down with, whatever
// the screen has become in between.
//
// The left stick is a second d-pad: pushed past half way it presses the
// d-pad's key of that direction, and lets it go below a third of the way.
// A pad that is unplugged releases the keys it was holding.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <string>
#include <vector>

#include "engine/input/key_codes.h"

namespace eng {

class InputDispatcher;

class GamepadSet {
 public:
  GamepadSet() = default;
  ~GamepadSet();
  GamepadSet(const GamepadSet&) = delete;
  GamepadSet& operator=(const GamepadSet&) = delete;

  // Adds the mappings of a file; returns how many, or -1 with a warning.
  int addMappingsFromFile(const std::string& path);
  // Opens pads as they arrive and turns their buttons into queued keys; false
  // for events that are not about game controllers.
  bool handle(const SDL_Event& event, InputDispatcher& out);
  size_t count() const { return pads_.size(); }
  void closeAll();

  // The key a button presses in a fight for player 0 or 1, and on menus for
  // any pad (KeyCode::None when unmapped).
  static KeyCode keyFor(int player, SDL_GameControllerButton button);
  static KeyCode menuKeyFor(SDL_GameControllerButton button);

 private:
  struct Pad {
    SDL_GameController* controller;  // owned
    SDL_JoystickID instance;
    int player;
    unsigned held = 0;   // bit per SDL_GameControllerButton
    unsigned stick = 0;  // bit per d-pad button the left stick holds
    unsigned menu = 0;   // bit per button that went down as a menu key
  };
  KeyCode keyOf(const Pad& pad, unsigned button) const;
  void moveStick(Pad& pad, SDL_GameControllerAxis axis, int value, InputDispatcher& out);
  void press(Pad& pad, unsigned& bits, unsigned button, bool down, InputDispatcher& out);
  void open(int deviceIndex);
  void close(SDL_JoystickID instance, InputDispatcher& out);
  Pad* find(SDL_JoystickID instance);

  std::vector<Pad> pads_;
};

}  // namespace eng

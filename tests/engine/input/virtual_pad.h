// virtual_pad.h: a game controller without hardware, through SDL's virtual
// joysticks, for tests that play with a pad as a player holds it. SDL
// announces it as a controller; its buttons and stick reach the game as SDL
// events once the events are pumped.
#pragma once

#include <SDL2/SDL.h>

namespace eng::test {

class VirtualPad {
 public:
  // Needs SDL's game-controller subsystem; check ok() before use.
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual test pad";
    device_ = SDL_JoystickAttachVirtualEx(&desc);
    // A joystick of our own, so that its state can be set before the game opens it.
    if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
    if (joystick_) instance_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool ok() const { return joystick_ != nullptr; }
  void set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  void set(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, value);
    SDL_JoystickUpdate();
  }
  void unplug() {
    if (joystick_) SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // Device indexes move down as other pads leave: find this one's.
    for (int i = 0; device_ >= 0 && i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
    device_ = -1;
  }

 private:
  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instance_ = -1;
};

}  // namespace eng::test

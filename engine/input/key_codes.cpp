// key_codes.cpp: SDL keys to engine key codes.
#include "engine/input/key_codes.h"

namespace eng {

KeyCode keyCodeFromSdl(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return letterKey(static_cast<char>('A' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return digitKey(key - SDLK_0);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return digitKey(1 + (key - SDLK_KP_1));
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Enter;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return KeyCode::Ctrl;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD:
      return KeyCode::Period;
    case SDLK_KP_0:
      return KeyCode::Digit0;
    default:
      return KeyCode::None;
  }
}

}  // namespace eng

// gamepad.cpp: opening pads, and their buttons as engine keys.
#include "engine/input/gamepad.h"

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/input/input_dispatcher.h"
#include "engine/platform/file_writes.h"

namespace eng {

namespace {

struct ButtonKeys {
  SDL_GameControllerButton button;
  KeyCode player1, player2;
};

constexpr ButtonKeys kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, letterKey('A'), KeyCode::LeftArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, letterKey('D'), KeyCode::RightArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, letterKey('W'), KeyCode::UpArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, letterKey('S'), KeyCode::DownArrow},
    {SDL_CONTROLLER_BUTTON_A, letterKey('V'), letterKey('P')},
    {SDL_CONTROLLER_BUTTON_B, letterKey('B'), letterKey('L')},
    {SDL_CONTROLLER_BUTTON_X, KeyCode::Space, letterKey('K')},
    {SDL_CONTROLLER_BUTTON_Y, letterKey('N'), KeyCode::Period},
    {SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart, KeyCode::PadStart},
    {SDL_CONTROLLER_BUTTON_BACK, KeyCode::Ctrl, KeyCode::Ctrl},
};

struct MenuKey {
  SDL_GameControllerButton button;
  KeyCode key;
};

constexpr MenuKey kMenuKeys[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
    {SDL_CONTROLLER_BUTTON_A, KeyCode::Enter},
    {SDL_CONTROLLER_BUTTON_B, KeyCode::PadBack},
    {SDL_CONTROLLER_BUTTON_START, KeyCode::PadStart},
};

constexpr int kPlayers = 2;
// The community database is about 0.5 MiB; a mapping file beyond this is not one.
constexpr size_t kMaxMappingBytes = 4u << 20;

}  // namespace

GamepadSet::~GamepadSet() {
  closeAll();
}

// Pads past the second carry player number 2, which matches neither column: they stay silent in a
// fight, though keyOf still gives them the menu keys.
KeyCode GamepadSet::keyFor(int player, SDL_GameControllerButton button) {
  for (const ButtonKeys& b : kButtons)
    if (b.button == button)
      return player == 0 ? b.player1 : player == 1 ? b.player2 : KeyCode::None;
  return KeyCode::None;
}

KeyCode GamepadSet::menuKeyFor(SDL_GameControllerButton button) {
  for (const MenuKey& m : kMenuKeys)
    if (m.button == button) return m.key;
  return KeyCode::None;
}

// The menu bit was settled when the button went down, so a release looks in the same table as its
// press even if isNavigating has changed since.
KeyCode GamepadSet::keyOf(const Pad& pad, unsigned button) const {
  const auto b = static_cast<SDL_GameControllerButton>(button);
  return (pad.menu & (1u << button)) ? menuKeyFor(b) : keyFor(pad.player, b);
}

int GamepadSet::addMappingsFromFile(const std::string& path) {
  std::string text;
  bool cut = false;
  if (const int error = readFileStart(path, kMaxMappingBytes, text, cut); error != 0) {
    warnLog("gamepad: cannot read mappings from %s: %s", path.c_str(),
            error == EINVAL ? "not a regular file" : std::strerror(error));
    return -1;
  }
  if (cut) {
    warnLog("gamepad: %s is larger than 4 MiB; only the mappings in its start are read",
            path.c_str());
    // The cut may fall inside a line, and half a mapping must not reach SDL: "one\ntwo\nth" keeps
    // "one\ntwo\n". With no line break at all, the whole text goes.
    text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  }
  // The stream reads straight from text, which outlives the call; the final 1 has SDL free the
  // stream itself.
  const int added =
      SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), int(text.size())), 1);
  if (added < 0) warnLog("gamepad: cannot read mappings from %s: %s", path.c_str(), SDL_GetError());
  return added;
}

bool GamepadSet::handle(const SDL_Event& event, InputDispatcher& out) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device SDL puts a device index in which, while the other controller events
      // carry an instance id; so open takes the one and find the other.
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which, out);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = find(event.cbutton.which))
        press(*pad, pad->held, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN, out);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = find(event.caxis.which))
        moveStick(*pad, static_cast<SDL_GameControllerAxis>(event.caxis.axis), event.caxis.value,
                  out);
      return true;
    default:
      return false;
  }
}

// One source (the buttons or the stick) pressing or letting go of a button's
// key; the key goes down with the first source and up with the last. Whether
// it is a fight or a menu key is settled when it goes down.
void GamepadSet::press(Pad& pad, unsigned& bits, unsigned index, bool down, InputDispatcher& out) {
  // The masks have no bit for such an index, and shifting a 32-bit value that far is undefined.
  if (index >= 32) return;
  const unsigned bit = 1u << index;
  if (down == ((bits & bit) != 0)) return;  // no double press or release
  // bits is pad.held or pad.stick itself, so the same test before and after the flip shows whether
  // the key changes. With d-pad and stick both held left, letting go of the d-pad leaves the
  // stick's bit, wasDown equals isDown, and no release is queued.
  const bool wasDown = ((pad.held | pad.stick) & bit) != 0;
  bits ^= bit;
  const bool isDown = ((pad.held | pad.stick) & bit) != 0;
  if (wasDown == isDown) return;
  // Left alone on a release, since keyOf below still needs the choice made at the press.
  if (isDown) pad.menu = out.isNavigating() ? pad.menu | bit : pad.menu & ~bit;
  const KeyCode key = keyOf(pad, index);
  if (key != KeyCode::None) out.queueKey(key, isDown);
}

void GamepadSet::moveStick(Pad& pad, SDL_GameControllerAxis axis, int value, InputDispatcher& out) {
  // The gap between the limits stops a stick resting near one of them from pressing again and
  // again: 12000 does not press from rest, but after 17000 it keeps the key down until the value
  // falls to 10923.
  constexpr int kPush = 16384, kRelease = 10923;  // half and a third of the way
  unsigned minus, plus;
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    minus = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    plus = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {  // SDL's y grows downwards
    minus = SDL_CONTROLLER_BUTTON_DPAD_UP;
    plus = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
  } else {
    return;
  }
  auto held = [&pad](unsigned b) { return (pad.stick & (1u << b)) != 0; };
  const bool plusDown = value >= kPush || (held(plus) && value > kRelease);
  const bool minusDown = value <= -kPush || (held(minus) && value < -kRelease);
  press(pad, pad.stick, plus, plusDown, out);
  press(pad, pad.stick, minus, minusDown, out);
}

void GamepadSet::open(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    warnLog("gamepad: cannot open device %d: %s", deviceIndex, SDL_GetError());
    return;
  }
  const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (find(instance)) {  // already open: SDL reports pads present at start twice
    // Opening it again raised SDL's reference count; this close undoes that, and the handle in
    // pads_ stays valid.
    SDL_GameControllerClose(c);
    return;
  }
  int player = 0;
  // Takes the lowest free number: if pad 0 is unplugged while pad 1 stays, the next to arrive
  // becomes 0. With both taken the loop ends at 2.
  while (player < kPlayers) {
    bool taken = false;
    for (const Pad& p : pads_) taken = taken || p.player == player;
    if (!taken) break;
    ++player;
  }
  pads_.push_back({c, instance, player, 0, 0, 0});
}

void GamepadSet::close(SDL_JoystickID instance, InputDispatcher& out) {
  Pad* pad = find(instance);
  if (!pad) return;
  // The releases go out before the pad is erased, as keyOf reads its menu bits. A direction held
  // by both d-pad and stick gives one release, because the masks are joined.
  for (unsigned b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if ((pad->held | pad->stick) & (1u << b)) out.queueKey(keyOf(*pad, b), false);
  SDL_GameControllerClose(pad->controller);
  pads_.erase(pads_.begin() + (pad - pads_.data()));
}

// Unlike close, queues no releases for buttons still down.
void GamepadSet::closeAll() {
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
}

// The pointer holds until pads_ next grows or shrinks.
GamepadSet::Pad* GamepadSet::find(SDL_JoystickID instance) {
  for (Pad& p : pads_)
    if (p.instance == instance) return &p;
  return nullptr;
}

}  // namespace eng

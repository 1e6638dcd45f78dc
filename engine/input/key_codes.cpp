// key_codes.cpp: SDL keys to engine key codes.
#include "engine/input/key_codes.h"

#include <algorithm>
#include <utility>

namespace eng {

// Turns SDL key events into engine key codes, and converts those codes to and from their names. An
// event is looked up by scancode in the current position bindings first. Only an unbound place
// falls back to the key it types, and that result is dropped if its engine key has been bound
// elsewhere. The binding table and the list of moved keys are shared state that must agree, so
// setPositionBindings rebuilds both together.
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

namespace {

struct NamedKey {
  KeyCode key;
  std::string_view name;
};
// Read in both directions, by keyName and keyFromName, so one row gives a key its name for writing
// and for reading. Letters and digits are computed instead.
constexpr NamedKey kNamedKeys[] = {
    {KeyCode::Escape, "Escape"},         {KeyCode::Backspace, "Backspace"},
    {KeyCode::Enter, "Enter"},           {KeyCode::Ctrl, "Ctrl"},
    {KeyCode::Delete, "Delete"},         {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"}, {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},   {KeyCode::Space, "Space"},
    {KeyCode::Period, "Period"},
};
constexpr std::string_view kDigitNames[] = {"Digit0", "Digit1", "Digit2", "Digit3", "Digit4",
                                            "Digit5", "Digit6", "Digit7", "Digit8", "Digit9"};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Starts as a copy of the defaults on first use; the non-const reference lets setPositionBindings
// replace the contents.
std::vector<PositionBinding>& positionBindings() {
  static std::vector<PositionBinding> bindings = defaultPositionBindings();
  return bindings;
}

// Keys bound away from their default place: typing them elsewhere gives
// nothing, so a moved action answers only its new key.
std::vector<KeyCode>& movedKeys() {
  static std::vector<KeyCode> moved;
  return moved;
}

// A key with no default place never counts as moved, so binding it leaves its typed form working
// too.
bool isMovedAway(const PositionBinding& b) {
  const auto& defaults = defaultPositionBindings();
  const auto d = std::find_if(defaults.begin(), defaults.end(),
                              [&](const PositionBinding& x) { return x.key == b.key; });
  return d != defaults.end() && d->scancode != b.scancode;
}
}  // namespace

const std::vector<PositionBinding>& defaultPositionBindings() {
  static const std::vector<PositionBinding> bindings = {
      {SDL_SCANCODE_A, letterKey('A')},        {SDL_SCANCODE_D, letterKey('D')},
      {SDL_SCANCODE_W, letterKey('W')},        {SDL_SCANCODE_S, letterKey('S')},
      {SDL_SCANCODE_V, letterKey('V')},        {SDL_SCANCODE_B, letterKey('B')},
      {SDL_SCANCODE_N, letterKey('N')},        {SDL_SCANCODE_SPACE, KeyCode::Space},
      {SDL_SCANCODE_P, letterKey('P')},        {SDL_SCANCODE_L, letterKey('L')},
      {SDL_SCANCODE_K, letterKey('K')},        {SDL_SCANCODE_PERIOD, KeyCode::Period},
      {SDL_SCANCODE_LEFT, KeyCode::LeftArrow}, {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
      {SDL_SCANCODE_UP, KeyCode::UpArrow},     {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
  };
  return bindings;
}

void setPositionBindings(std::vector<PositionBinding> bindings) {
  std::vector<KeyCode>& moved = movedKeys();
  // The list describes the new table only; without the clear, a key put back in its default place
  // would stay blocked when typed.
  moved.clear();
  for (const PositionBinding& b : bindings)
    if (isMovedAway(b)) moved.push_back(b.key);
  // Comes last because the loop above still reads the bindings that this move empties. The table
  // is replaced whole, not merged.
  positionBindings() = std::move(bindings);
}

const std::vector<PositionBinding>& getPositionBindings() {
  return positionBindings();
}

std::string_view keyName(KeyCode key) {
  const int code = static_cast<int>(key);
  const int digit = code - static_cast<int>(KeyCode::Digit0);
  if (digit >= 0 && digit <= 9) return kDigitNames[digit];
  const int letter = code - static_cast<int>(KeyCode::A);
  // For example, code 126 gives offset 2 and "C". PadBack (200) gives 76, past the 26 letters, and
  // ends up with the empty name.
  if (letter >= 0 && letter < int(kLetters.size())) return kLetters.substr(size_t(letter), 1);
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  return "";
}

KeyCode keyFromName(std::string_view name) {
  // Single characters match capital letters only: "1" gives None, as digits are spelled "Digit1".
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return letterKey(name[0]);
  for (int n = 0; n <= 9; ++n)
    if (name == kDigitNames[n]) return digitKey(n);
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return k.key;
  return KeyCode::None;
}

KeyCode keyCodeFromSdl(const SDL_Keysym& key) {
  // The first binding with this scancode wins, whatever the layout types there.
  for (const PositionBinding& b : positionBindings())
    if (b.scancode == key.scancode) return b.key;
  const KeyCode typed = keyCodeFromSdl(key.sym);
  const std::vector<KeyCode>& moved = movedKeys();
  // If A is bound to the Q place alone, a US keyboard's own A key is unbound and types A, which is
  // in the moved list, so it gives None.
  return std::find(moved.begin(), moved.end(), typed) != moved.end() ? KeyCode::None : typed;
}

}  // namespace eng

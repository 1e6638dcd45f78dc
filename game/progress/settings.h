// settings.h: the player's settings file, $XDG_CONFIG_HOME/zorvane/settings.ini
// (~/.config/zorvane/settings.ini without XDG_CONFIG_HOME): sound volumes and
// mute, the window mode and size, skipping the splash screens, and the fight
// keys of both players by their place on the keyboard. The first run writes
// it with the defaults and a comment on every line; a line that cannot be
// read is reported once with its line number and its default is used.
// Command-line flags override it for one run; the window mode and size are
// written back when the player changes them.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <array>
#include <string>
#include <vector>

#include "engine/input/key_codes.h"

namespace zorvane {

// The fight keys in file order: player 1's, then player 2's.
struct KeySlot {
  const char* name;    // name in the file
  eng::KeyCode key;    // the engine key the game hears
  SDL_Scancode place;  // default place on the keyboard
  const char* action;  // what it does, as the player sees it on screen
};
inline constexpr int kKeySlotCount = 16;
const std::array<KeySlot, kKeySlotCount>& keySlots();

struct Settings {
  int musicVolume = 80;     // 0..100
  int effectsVolume = 100;  // 0..100
  bool mute = false;
  bool fullscreen = false;
  int windowWidth = 1280, windowHeight = 720;  // pixels: width 320..16384, height 240..16384
  bool skipIntro = false;
  bool verbose = false;                            // debug lines on the terminal in a windowed run
  std::array<SDL_Scancode, kKeySlotCount> keys{};  // place of each slot

  Settings();
  // The key places as the input layer takes them.
  std::vector<eng::PositionBinding> positionBindings() const;
};

// The fight keys in force when some are bound away from their default place
// ("Your keys: player 1 left J, ..." on two lines, by the names the settings
// file uses); empty when every key is where the help picture shows it.
std::string keyBindingsNote(const std::vector<eng::PositionBinding>& bindings);

// The settings folder: $XDG_CONFIG_HOME/zorvane/ (absolute values only), else
// ~/.config/zorvane/; empty when there is no home either.
std::string settingsFolder();
std::string settingsPath();

// Reads `text` into `settings` (which keeps its values for missing or broken
// lines); each broken line adds "line N: why" to `problems`.
void parseSettings(const std::string& text, Settings& settings, std::vector<std::string>& problems);
// The whole file for `settings`, with comments.
std::string formatSettings(const Settings& settings);

// Loads the file at `path`, writing the defaults there first when it is
// missing. Broken lines are reported as warnings naming the file and line,
// unless `quiet` (a second read in the same run).
Settings loadSettings(const std::string& path, bool quiet = false);
// Rewrites the file whole; false with a warning when it cannot.
bool saveSettings(const std::string& path, const Settings& settings);

}  // namespace zorvane

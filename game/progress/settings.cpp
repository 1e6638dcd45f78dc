// settings.cpp: reading, writing and the defaults of the settings file.
#include "game/progress/settings.h"

#include <SDL2/SDL_keyboard.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/file_writes.h"

namespace zorvane {
namespace {

using eng::KeyCode;
using eng::letterKey;

// Longest start of the file that is read: far beyond any settings file.
constexpr size_t kMaxSettingsBytes = 64u << 10;

// Blanks go from both ends, '\r' among them, so a file with Windows line ends reads the same. A
// string of nothing but blanks becomes empty: the first search finds no other character and erases
// it all, and the second then erases from npos + 1, which is 0.
std::string trim(std::string s) {
  const char* blank = " \t\r";
  s.erase(0, s.find_first_not_of(blank));
  s.erase(s.find_last_not_of(blank) + 1);
  return s;
}

// The whole of `v` has to be one decimal number within lo..hi. For 0..100, "80" passes, while "",
// "+80", "80%", "101" and a number too large for an int are refused. `out` is written only on
// success, so a bad line leaves the setting as it was.
bool parseInt(const std::string& v, int lo, int hi, int& out) {
  int n = 0;
  const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (error != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
  out = n;
  return true;
}

// The words are matched exactly and in lower case, so "True" is refused; `out` is then left alone.
bool parseBool(const std::string& v, bool& out) {
  if (v == "true" || v == "yes" || v == "on" || v == "1") return out = true, true;
  if (v == "false" || v == "no" || v == "off" || v == "0") return out = false, true;
  return false;
}

// Both sides are checked before either is kept, so a bad height leaves the
// default width too.
bool parseSize(const std::string& v, int& w, int& h) {
  // "1280x720" is split at index 4. The halves are not trimmed, so "1280 x 720" is refused, and a
  // second 'x' lands in the height, where parseInt refuses it.
  const size_t x = v.find('x');
  int width = 0, height = 0;
  if (x == std::string::npos || !parseInt(v.substr(0, x), 320, 16384, width) ||
      !parseInt(v.substr(x + 1), 240, 16384, height))
    return false;
  w = width;
  h = height;
  return true;
}

// One "name = value" line; false with the reason when it cannot be used.
bool applyLine(const std::string& name, const std::string& value, Settings& s, std::string& why) {
  // The names tested here have to stay the same as those formatSettings writes, or the game would
  // report lines of its own file as unknown.
  bool ok = false;
  if (name == "music_volume")
    ok = parseInt(value, 0, 100, s.musicVolume);
  else if (name == "effects_volume")
    ok = parseInt(value, 0, 100, s.effectsVolume);
  else if (name == "mute")
    ok = parseBool(value, s.mute);
  else if (name == "fullscreen")
    ok = parseBool(value, s.fullscreen);
  else if (name == "window_size")
    ok = parseSize(value, s.windowWidth, s.windowHeight);
  else if (name == "skip_intro")
    ok = parseBool(value, s.skipIntro);
  else if (name == "verbose")
    ok = parseBool(value, s.verbose);
  else {
    // A matching slot name returns from inside the loop, with or without a usable key, so the
    // "unknown setting" below is left for names that match nothing. The place is stored only once
    // SDL knows the key's name.
    for (int i = 0; i < kKeySlotCount; ++i) {
      if (name != keySlots()[i].name) continue;
      const SDL_Scancode place = SDL_GetScancodeFromName(value.c_str());
      if (place == SDL_SCANCODE_UNKNOWN) return why = "no key named '" + value + "'", false;
      s.keys[i] = place;
      return true;
    }
    return why = "unknown setting '" + name + "'", false;
  }
  if (!ok) why = "bad value '" + value + "' for " + name;
  return ok;
}

}  // namespace

const std::array<KeySlot, kKeySlotCount>& keySlots() {
  // The order carries meaning: index i stands for the same slot in Settings::keys, and
  // keyBindingsNote takes the first eight as player 1's. A slot added or moved needs kKeySlotCount
  // and that split to follow.
  static const std::array<KeySlot, kKeySlotCount> slots = {{
      {"player1_left", letterKey('A'), SDL_SCANCODE_A, "left"},
      {"player1_right", letterKey('D'), SDL_SCANCODE_D, "right"},
      {"player1_up", letterKey('W'), SDL_SCANCODE_W, "up"},
      {"player1_down", letterKey('S'), SDL_SCANCODE_S, "down"},
      {"player1_punch", letterKey('V'), SDL_SCANCODE_V, "punch"},
      {"player1_kick", letterKey('B'), SDL_SCANCODE_B, "kick"},
      {"player1_jump", letterKey('N'), SDL_SCANCODE_N, "jump"},
      {"player1_power", KeyCode::Space, SDL_SCANCODE_SPACE, "power"},
      {"player2_punch", letterKey('P'), SDL_SCANCODE_P, "punch"},
      {"player2_kick", letterKey('L'), SDL_SCANCODE_L, "kick"},
      {"player2_power", letterKey('K'), SDL_SCANCODE_K, "power"},
      {"player2_jump", KeyCode::Period, SDL_SCANCODE_PERIOD, "jump"},
      // Player 2's pad is drawn turned, so its up button walks left on screen.
      {"player2_pad_up", KeyCode::LeftArrow, SDL_SCANCODE_LEFT, "left"},
      {"player2_pad_down", KeyCode::RightArrow, SDL_SCANCODE_RIGHT, "right"},
      {"player2_pad_right", KeyCode::UpArrow, SDL_SCANCODE_UP, "up"},
      {"player2_pad_left", KeyCode::DownArrow, SDL_SCANCODE_DOWN, "down"},
  }};
  return slots;
}

// Without this the zeroed array would mean SDL_SCANCODE_UNKNOWN for each slot, and a key line
// absent from the file would leave its slot with no key.
Settings::Settings() {
  for (int i = 0; i < kKeySlotCount; ++i) keys[i] = keySlots()[i].place;
}

// The engine key of a slot is fixed and only its place varies. With player1_punch moved to J, the
// pair is J's scancode with letterKey('V'), so the fight still hears V.
std::vector<eng::PositionBinding> Settings::positionBindings() const {
  std::vector<eng::PositionBinding> out;
  for (int i = 0; i < kKeySlotCount; ++i) out.push_back({keys[i], keySlots()[i].key});
  return out;
}

std::string keyBindingsNote(const std::vector<eng::PositionBinding>& bindings) {
  std::string lines[2] = {"Your keys: player 1", "player 2"};
  bool moved = false;
  for (int i = 0; i < kKeySlotCount; ++i) {
    const KeySlot& slot = keySlots()[i];
    SDL_Scancode place = SDL_SCANCODE_UNKNOWN;
    // If several bindings name the same engine key, the last one counts. If none does, the place
    // stays unknown, is shown as "none" and counts as moved, since each default is a real key.
    for (const eng::PositionBinding& b : bindings)
      if (b.key == slot.key) place = b.scancode;
    moved = moved || place != slot.place;
    std::string& line = lines[i < 8 ? 0 : 1];
    line += (line.back() == '1' || line.back() == '2' ? " " : ", ");
    line += std::string(slot.action) + " " +
            (place == SDL_SCANCODE_UNKNOWN ? "none" : SDL_GetScancodeName(place));
  }
  // The lines are built in full in any case, because one moved key is enough to show them all,
  // those still at their default place too.
  return moved ? lines[0] + "\n" + lines[1] : "";
}

std::string settingsFolder() {
  // Testing the first character refuses an empty value and a relative one alike, and the search
  // goes on to HOME. Both results end in a slash, which settingsPath relies on when it appends the
  // file name.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zorvane/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/zorvane/";
  return "";
}

// An empty folder is passed on as an empty path, not as a bare "settings.ini" in the current
// folder; loadSettings answers it with the defaults and writes nothing.
std::string settingsPath() {
  const std::string folder = settingsFolder();
  return folder.empty() ? "" : folder + "settings.ini";
}

void parseSettings(const std::string& text, Settings& settings,
                   std::vector<std::string>& problems) {
  std::istringstream in(text);
  std::string line;
  // Blank lines and comments are counted too, so the number in a report is the one a text editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    // The comment is cut off before trimming: "mute = true  # quiet" becomes "mute = true".
    line = trim(line.substr(0, line.find_first_of("#;")));
    // Section headings are skipped without effect, as settings are found by name alone and may
    // stand under any heading. The empty test comes first because front() and back() need a
    // character.
    if (line.empty() || (line.front() == '[' && line.back() == ']')) continue;
    const size_t eq = line.find('=');
    // This reason stands for a line without '='; applyLine puts its own in its place when it
    // refuses a line.
    std::string why = "not a 'name = value' line";
    if (eq != std::string::npos &&
        applyLine(trim(line.substr(0, eq)), trim(line.substr(eq + 1)), settings, why))
      continue;
    problems.push_back("line " + std::to_string(number) + ": " + why + "; default kept");
  }
}

std::string formatSettings(const Settings& s) {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  std::ostringstream out;
  out << "# Zorvane settings. Each line is \"name = value\"; '#' starts a comment.\n"
         "# Flags on the command line (--mute, --volume, --fullscreen, --windowed,\n"
         "# --size, --skip-intro) win over this file for one run.\n\n"
         "[sound]\n"
         "# Volumes from 0 to 100; mute silences music and effects.\n"
      << "music_volume = " << s.musicVolume << "\neffects_volume = " << s.effectsVolume
      << "\nmute = " << flag(s.mute)
      << "\n\n[window]\n"
         "# Desktop fullscreen (F11 or Alt+Enter switch it), and the window's size in\n"
         "# pixels as WIDTHxHEIGHT; both are kept when you change them in the game.\n"
      << "fullscreen = " << flag(s.fullscreen) << "\nwindow_size = " << s.windowWidth << "x"
      << s.windowHeight
      << "\n\n[start]\n"
         "# true: straight to the main menu, without the splash screens.\n"
      << "skip_intro = " << flag(s.skipIntro)
      << "\n\n[terminal]\n"
         "# true: the game's debug lines go to the terminal (as with --verbose).\n"
      << "verbose = " << flag(s.verbose)
      << "\n\n[keys]\n"
         "# The fight keys, by their place on the keyboard: the names are those of a\n"
         "# US layout (A, Space, Period, Left...), so on any layout the keys stay where\n"
         "# a US keyboard has them. Player 2's pad is turned a quarter turn on screen.\n"
         "# A key moved here answers at its new place only; the help page lists them.\n";
  // The slots are written by SDL's scancode names, the counterpart of the lookup by name in
  // applyLine.
  for (int i = 0; i < kKeySlotCount; ++i)
    out << keySlots()[i].name << " = " << SDL_GetScancodeName(s.keys[i]) << "\n";
  return out.str();
}

Settings loadSettings(const std::string& path, bool quiet) {
  Settings settings;
  if (path.empty()) return settings;
  std::error_code ec;
  // The result of the save is not needed: the defaults are good for this run either way, and
  // saveSettings gives its own warning when it fails.
  if (!std::filesystem::exists(path, ec)) {
    saveSettings(path, settings);
    return settings;
  }
  // A folder or a pipe at this path is turned away before anything tries to open and read it.
  if (!std::filesystem::is_regular_file(path, ec)) {
    eng::warnLog("settings: %s is not a file; using the defaults", path.c_str());
    return settings;
  }
  std::string text;
  bool cut = false;
  if (const int error = eng::readFileStart(path, kMaxSettingsBytes, text, cut); error != 0) {
    if (!quiet)
      eng::warnLog("settings: cannot read %s (%s); using the defaults", path.c_str(),
                   eng::writeErrorText(error).c_str());
    return settings;
  }
  // A number cut short could still parse, "100" as "10" for instance, so an incomplete last line
  // must not reach parseSettings. With no line break in the text at all, nothing is kept.
  if (cut) {
    if (!quiet)
      eng::warnLog("settings: %s is larger than 64 KiB; only its start is read", path.c_str());
    // The last line may be cut in the middle: it is left out.
    text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  }
  std::vector<std::string> problems;
  parseSettings(text, settings, problems);
  // `quiet` silences the reports only; the usable lines have been applied just the same.
  if (!quiet)
    for (const std::string& p : problems) eng::warnLog("settings: %s: %s", path.c_str(), p.c_str());
  return settings;
}

bool saveSettings(const std::string& path, const Settings& settings) {
  std::error_code ec;
  // An error here is not looked at, because the write below then fails and reports the reason.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // SaveNotices::heard recognises this warning by its start "settings: " and its end "settings are
  // not kept" and turns it into the notice on screen. Changing either part of the wording here
  // means changing it there too.
  if (const int error = eng::writeFileDurably(path, formatSettings(settings)); error != 0) {
    eng::warnLog("settings: cannot write %s (%s); settings are not kept", path.c_str(),
                 eng::writeErrorText(error).c_str());
    return false;
  }
  return true;
}

}  // namespace zorvane

// desktop_options.cpp: the desktop flags, --version and the --help footer.
#include "game/app/desktop_options.h"

#include <CLI/CLI.hpp>  // command-line parsing
#include <charconv>

#include "game/progress/settings.h"
#include "zorvane_revision.h"  // the source commit, written at every build

#ifndef ZORVANE_VERSION
// Used when the build does not define a version, so versionLine() still compiles and prints
// "unknown".
#define ZORVANE_VERSION "unknown"
#endif

namespace zorvane {

// The options and callbacks refer to `f` itself, so it must outlive the parse that fills it.
void addDesktopOptions(CLI::App& app, DesktopFlags& f) {
  // A callback instead of a plain bool keeps three states: with neither flag the optional stays
  // empty and the setting from the file stands. Giving both is a parse error through the
  // exclusion.
  auto* fullscreen = app.add_flag_function(
      "--fullscreen", [&f](std::int64_t) { f.fullscreen = true; }, "Start in desktop fullscreen");
  app.add_flag_function(
         "--windowed", [&f](std::int64_t) { f.fullscreen = false; }, "Start in a window")
      ->excludes(fullscreen);
  app.add_flag("--require-window", f.requireWindow,
               "Exit 1 when no window can open, rather than run headless (as --fullscreen and "
               "--windowed do; the menu entry starts the game so)");
  app.add_option("--size", f.size, "Window size in pixels, WIDTHxHEIGHT (e.g. 1600x900)");
  app.add_flag("--mute", f.mute, "No music and no sound effects");
  app.add_option("--volume", f.volume, "Music and effects volume, 0 to 100")
      ->check(CLI::Range(0, 100));
  app.add_flag("--skip-intro", f.skipIntro, "Straight to the main menu, without the splashes");
  app.add_flag("--version", f.version, "Name, version and git hash, then exit");
  app.footer(helpFooter());
}

// Also fills width and height, so it has to run after the parse and before applyDesktopFlags.
// Without --size both stay 0, which applyDesktopFlags takes as not given.
std::string checkDesktopOptions(DesktopFlags& f) {
  if (f.size.empty()) return "";
  const size_t x = f.size.find('x');
  // The whole text must be consumed: "1600x900x2" splits at the first x, and the second part stops
  // after 900 and is refused.
  auto number = [](const std::string& text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 320 && out <= 16384;
  };
  // The npos test comes first: npos + 1 wraps to 0, so the second substr would otherwise take the
  // whole text.
  if (x == std::string::npos || !number(f.size.substr(0, x), f.width) ||
      !number(f.size.substr(x + 1), f.height))
    return "--size: give WIDTHxHEIGHT in pixels, each 320 to 16384 (not '" + f.size + "')";
  return "";
}

std::string versionLine() {
  // An empty revision is shown as "unknown".
  const std::string revision = ZORVANE_REVISION;
  return std::string("zorvane ") + ZORVANE_VERSION + " (git " +
         (revision.empty() ? "unknown" : revision) + ")";
}

std::string helpFooter() {
  return "Progress is kept in $ZORVANE_DATA_DIR, else $XDG_DATA_HOME/zorvane/, else\n"
         "~/.local/share/zorvane/ (--data-dir overrides). Settings live in\n"
         "$XDG_CONFIG_HOME/zorvane/settings.ini, else ~/.config/zorvane/settings.ini,\n"
         "written with comments on the first run; pad mappings may be added in\n"
         "gamecontrollerdb.txt beside it.\n"
         "Environment read: ZORVANE_DATA_DIR, ZORVANE_ASSETS, XDG_DATA_HOME,\n"
         "XDG_CONFIG_HOME, HOME, DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER,\n"
         "SDL_AUDIODRIVER, SDL_GAMECONTROLLERCONFIG, SDL_GAMECONTROLLERCONFIG_FILE.";
}

void applyDesktopFlags(const DesktopFlags& f, Settings& s) {
  if (f.fullscreen) s.fullscreen = *f.fullscreen;
  if (f.width > 0) {
    s.windowWidth = f.width;
    s.windowHeight = f.height;
  }
  // A flag can silence the run but not unmute it: without --mute the file's value stays. --volume
  // 0 still counts, because the test is on the optional and not on its number.
  if (f.mute) s.mute = true;
  if (f.volume) s.musicVolume = s.effectsVolume = *f.volume;
  if (f.skipIntro) s.skipIntro = true;
}

}  // namespace zorvane

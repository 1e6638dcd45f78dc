// desktop_options.h: the desktop flags of the command line (window mode and
// size, sound, skipping the splashes, --version) and the text --help ends
// with: where progress and settings live and which environment variables the
// game reads. The flags win over the settings file for one run.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace zorvane {

struct Settings;

struct DesktopFlags {
  std::optional<bool> fullscreen;  // --fullscreen (true) or --windowed (false)
  std::string size;                // --size WxH as given
  int width = 0, height = 0;       // from --size; 0 when not given
  bool mute = false;
  std::optional<int> volume;  // --volume 0..100, music and effects
  bool skipIntro = false;
  bool requireWindow = false;  // no headless fall-back without a display
  bool version = false;
};

// Adds the flags to the parser.
void addDesktopOptions(CLI::App& app, DesktopFlags& flags);
// Checks what the parser cannot (the size); a one-line message, or "".
std::string checkDesktopOptions(DesktopFlags& flags);
// "zorvane <version> (git <hash>)".
std::string versionLine();
// The end of --help.
std::string helpFooter();
// The flags laid over the settings read from the file.
void applyDesktopFlags(const DesktopFlags& flags, Settings& settings);

}  // namespace zorvane

// desktop_host.cpp: the host of a desktop process.
#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/platform/display_probe.h"
#include "engine/platform/host.h"

namespace eng {

namespace {

const char* environment(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

// A desktop session names its display in the environment; SDL would otherwise
// pick a driver that draws nowhere (an off-screen or console one) and the run
// would never end. An explicit SDL_VIDEODRIVER is left to SDL. An X display
// only (no Wayland one) must answer first, and then SDL is held to the X11
// driver, so a display that is gone means a headless run, found out quickly.
std::string whyHostHasNoDisplay(double probeSeconds) {
  if (environment("SDL_VIDEODRIVER")) return "";
  const char* x = environment("DISPLAY");
  if (environment("WAYLAND_DISPLAY")) return "";
  if (!x) return "DISPLAY and WAYLAND_DISPLAY unset";
  std::string why;
  if (!probeDisplay(x, probeSeconds, why))
    return "cannot reach DISPLAY '" + std::string(x) + "': " + why;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  return "";
}

bool hostHasThreads() {
  return true;
}

void runHostFrameLoop(std::function<FrameOutcome()> frame) {
  for (;;) {
    switch (frame()) {
      case FrameOutcome::Stepped:
        break;
      case FrameOutcome::Early:
        SDL_Delay(1);
        break;
      case FrameOutcome::Asleep:
        SDL_WaitEventTimeout(nullptr, 100);  // asleep until something happens
        break;
      case FrameOutcome::Finished:
        return;
    }
  }
}

std::string hostWritableFolder() {
  return "";
}

}  // namespace eng

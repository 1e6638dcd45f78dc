// desktop_host.cpp: the host of a desktop process.
#include <SDL2/SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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

// glibc maps blocks above a threshold on their own, but raises that threshold
// to the size of each mapped block freed (up to 32 MiB): after the first
// picture a screen lets go of, pictures come from the heap, where a freed one
// stays counted in the process between smaller blocks that outlive it, and
// the two threads that decode pictures each keep their own heap of them. A
// fixed threshold keeps every block of a picture's size mapped and returned.
void prepareHostHeap() {
#if defined(__GLIBC__)
  constexpr int kMappedFrom = 128 << 10;
  mallopt(M_MMAP_THRESHOLD, kMappedFrom);
#endif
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

bool hostFrameLoopReturns() {
  return true;
}

void runHostWait(std::function<bool()> ready, std::function<void()> then) {
  while (!ready()) SDL_Delay(2);
  then();
}

std::string hostWritableFolder() {
  return "";
}

}  // namespace eng

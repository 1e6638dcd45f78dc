// browser_host.cpp: the host of a WebAssembly build. In a page the browser
// drives frames through its animation-frame callback, the canvas is always
// there and the writable folder is the persistent folder the page mounts
// before the program starts (web/pre.js syncs every write back to the
// browser's storage). Under node (scripted runs) the
// process has neither a page nor a canvas and keeps the environment's folder.
#include <emscripten.h>

#include "engine/platform/host.h"

namespace eng {
namespace {

// The folder the page's shell mounts on the browser's persistent storage.
constexpr const char* kPageDataFolder = "/data/";

bool inPage() {
  return EM_ASM_INT({ return typeof document != 'undefined' ? 1 : 0; }) != 0;
}

std::function<FrameOutcome()>& heldFrame() {
  static std::function<FrameOutcome()> frame;
  return frame;
}

void tellGameEnded() {
  EM_ASM({
    if (Module.onGameEnded) Module.onGameEnded();
  });
}

void runOneFrame() {
  if (heldFrame()() != FrameOutcome::Finished) return;
  emscripten_cancel_main_loop();
  tellGameEnded();
}

struct Wait {
  std::function<bool()> ready;
  std::function<void()> then;
};
Wait& heldWait() {
  static Wait wait;
  return wait;
}

// Once ready, the wait's loop makes way for whatever `then` starts (the
// game's own frame loop, as a rule). Starting a loop never returns here, so
// a `then` that returns started none: the game is over.
void runOneWait() {
  if (!heldWait().ready()) return;
  emscripten_cancel_main_loop();
  const auto then = std::move(heldWait().then);
  heldWait() = {};
  then();
  tellGameEnded();
}

}  // namespace

std::string whyHostHasNoDisplay(double) {
  return inPage() ? "" : "no page to draw in (node)";
}

// The page's allocator is left to its defaults.
void prepareHostHeap() {}

bool hostHasThreads() {
  return false;
}

// A frame rate of 0 follows the display's refresh; the fixed-step clock
// turns whatever interval comes into 60 Hz steps.
void runHostFrameLoop(std::function<FrameOutcome()> frame) {
  heldFrame() = std::move(frame);
  emscripten_set_main_loop(runOneFrame, 0, true);
}

bool hostFrameLoopReturns() {
  return false;
}

// A frame loop still set (this is called from its last frame) gives way.
void runHostWait(std::function<bool()> ready, std::function<void()> then) {
  emscripten_cancel_main_loop();
  heldWait() = {std::move(ready), std::move(then)};
  emscripten_set_main_loop(runOneWait, 0, true);
}

std::string hostWritableFolder() {
  return inPage() ? kPageDataFolder : "";
}

}  // namespace eng

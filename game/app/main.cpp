// main.cpp: the desktop entry point. Until the window shell and the game's
// scenes exist it runs the engine sample headless for a few simulated seconds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "game/app/sample_scene.h"

int main(int argc, char** argv) {
  double seconds = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--seconds" && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (*end != '\0' || seconds < 0) {
        std::fprintf(stderr, "zorvane: --seconds needs a non-negative number\n");
        return 2;
      }
    } else if (arg == "--quiet") {
      eng::setDebugQuiet(true);
    } else {
      std::fprintf(stderr, "zorvane: unknown option '%s'\n", arg.c_str());
      return 2;
    }
  }
  std::fprintf(stderr, "zorvane: running headless (%.1f simulated seconds)\n", seconds);
  auto& director = eng::Director::get();
  director.runWithScene(zorvane::makeSampleScene().get());
  const auto steps = static_cast<long>(seconds / director.getAnimationInterval() + 0.5);
  for (long i = 0; i < steps && !director.isEndRequested(); ++i) director.step();
  director.reset();
  return 0;
}

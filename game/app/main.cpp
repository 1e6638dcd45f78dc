// main.cpp: the desktop entry point. Parses the command line and runs the
// game in a window, or headless with --headless (or when there is no display).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/stop_signals.h"
#include "game/app/run_options.h"
#include "game/app/runner.h"

int main(int argc, char** argv) {
  eng::installStopSignals();
  zorvane::RunOptions options;
  std::string message;
  if (const int status = zorvane::parseRunOptions(argc, argv, options, message); status >= 0) {
    if (!message.empty()) std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
    return status;
  }
  if (!options.galleryDir.empty()) return zorvane::runGallery(options);
  return zorvane::runGame(options);
}

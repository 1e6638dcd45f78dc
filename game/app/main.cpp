// main.cpp: the desktop entry point. Parses the command line and runs the
// game; without a display (or with --headless) it runs headless and says so.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/app/run_options.h"
#include "game/app/runner.h"

int main(int argc, char** argv) {
  zorvane::RunOptions options;
  std::string message;
  if (const int status = zorvane::parseRunOptions(argc, argv, options, message); status >= 0) {
    if (!message.empty()) std::fprintf(status == 0 ? stdout : stderr, "%s\n", message.c_str());
    return status;
  }
  if (!options.headless) {
    // The windowed shell arrives with the desktop window loop; until then every
    // run is headless.
    std::fprintf(stderr, "zorvane: no window yet; running headless\n");
  }
  return zorvane::runHeadless(options);
}

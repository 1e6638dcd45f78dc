// The settings file: any bytes as settings.ini. Whatever it reads as stays
// inside the settings' ranges, and writing it out gives a file that reads
// back to the same settings without a problem.
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/progress/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane;
  Settings settings;
  std::vector<std::string> problems;
  parseSettings(std::string(fuzz::textOf(data, size)), settings, problems);
  const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(settings.musicVolume, 0, 100) || !within(settings.effectsVolume, 0, 100) ||
      !within(settings.windowWidth, 320, 16384) || !within(settings.windowHeight, 240, 16384))
    std::abort();
  const std::string text = formatSettings(settings);
  Settings again;
  std::vector<std::string> none;
  parseSettings(text, again, none);
  if (!none.empty() || formatSettings(again) != text) std::abort();
  return 0;
}

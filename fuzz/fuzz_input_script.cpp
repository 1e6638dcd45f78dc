// Input scripts: any bytes as a headless run's timed input script. A script
// that parses has finite times that never go back.
#include <cmath>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/drive/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane;
  std::vector<ScriptEvent> events;
  ScriptError error;
  if (!parseInputScript(fuzz::textOf(data, size), events, error)) return 0;
  double last = 0;
  for (const ScriptEvent& e : events) {
    if (!std::isfinite(e.time) || e.time < last) std::abort();
    last = e.time;
  }
  return 0;
}

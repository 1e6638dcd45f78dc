// Replay files: any bytes as a recorded fight. A replay that parses is
// written out again and that text parses to the same replay.
#include "fuzz/fuzz_support.h"
#include "game/record/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane;
  Replay replay;
  ReplayError error;
  if (!parseReplay(fuzz::textOf(data, size), replay, error)) return 0;
  const std::string text = formatReplay(replay);
  Replay again;
  if (!parseReplay(text, again, error) || formatReplay(again) != text) std::abort();
  return 0;
}

// Progress files: any bytes as a one-number progress file. Whatever it
// reads as, writing that number back and reading again gives the same number.
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/progress/progress_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane;
  const std::string path = fuzz::writeScratch("progress.txt", data, size);
  const int value = progress::readFile(path.c_str());
  if (progress::saveFile(path.c_str(), std::to_string(value).c_str()) != 1) std::abort();
  if (progress::readFile(path.c_str()) != value) std::abort();
  return 0;
}

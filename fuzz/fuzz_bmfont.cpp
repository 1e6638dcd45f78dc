// Bitmap fonts: any bytes as the text form of a .fnt file.
#include "engine/media/bmfont.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane::fuzz;
  eng::setDebugQuiet(true);
  eng::BMFont font;
  std::string error;
  if (eng::parseBMFont(textOf(data, size), "fonts/", font, error) && font.lineHeight <= 0)
    std::abort();  // a font that parses has a line height
  return 0;
}

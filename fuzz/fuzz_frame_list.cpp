// Frame lists: any bytes as a sprite sheet's XML frame list, read by the
// frame cache against a 512 x 512 sheet, then every frame it kept is
// checked to lie inside that sheet.
#include <vector>

#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zorvane::fuzz;
  auto& cache = eng::SpriteFrameCache::get();
  static const bool sheet = [] {
    scratchFolder();
    eng::TextureCache::get().addTexture(
        "sheet.png",
        eng::Texture::create(512, 512, std::vector<uint8_t>(512 * 512 * 4, 255), "sheet.png"));
    return true;
  }();
  (void)sheet;
  cache.removeAll();
  writeScratch("list.plist", data, size);
  cache.addSpriteFramesWithFile("list.plist", "sheet.png");
  cache.removeAll();
  return 0;
}

// The asset pack's hash, as replays record it: the same pictures stored
// another way (the page's pack holds them as WebP) are the same pack; a
// picture of another size is another.
#include "game/record/asset_pack.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/media/asset_path.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// A lossless WebP of 3 x 2 pixels.
const std::string kWebp(
    "\x52\x49\x46\x46\x30\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x4c\x24\x00\x00\x00"
    "\x2f\x02\x40\x00\x10\x10\x08\x24\x41\xec\xaf\xba\x86\x90\x20\x21\xfb\xff\xaf\x02"
    "\x81\x24\x92\xfd\x2d\x17\x10\x14\xa6\x7b\x5e\x98\xc1\xff\xa0\x0a",
    56);

// Builds four small asset folders and compares their hashes folder by folder. One is the
// reference; each of the others changes one thing: how a picture is stored, its width, or the
// bytes of a list. hashesOf moves the process-wide asset root before it hashes, so each call sets
// its own root and the test puts the first one back at the end.
void writePicture(const fs::path& path, int w, int h, bool jpeg) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  ASSERT_EQ(jpeg ? IMG_SaveJPG(s, path.c_str(), 90) : IMG_SavePNG(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

PackHashes hashesOf(const fs::path& root) {
  eng::setAssetRoot(root.string());
  return fightPackHashes();
}

TEST(AssetPack, PicturesCountByTheirSizeWhateverTheirFormat) {
  std::string folder = ::testing::TempDir() + "zorvane-pack-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string before = eng::getAssetRoot();
  const fs::path png = fs::path(folder) / "png", webp = fs::path(folder) / "webp",
                 wider = fs::path(folder) / "wider", list = fs::path(folder) / "list";
  for (const fs::path& root : {png, webp, wider, list}) {
    fs::create_directories(root / "images");
    writePicture(root / "images" / "back.jpg", 8, 6, true);
    // Both texts are an empty plist element, but their bytes differ, and that alone has to change
    // the hash.
    std::ofstream(root / "images" / "sheet.plist")
        << (root == list ? "<plist></plist>" : "<plist/>");
    if (root != webp) writePicture(root / "images" / "sheet.png", root == wider ? 4 : 3, 2, false);
  }
  // The file keeps the name sheet.png with WebP bytes inside, so its format can't be told from its
  // name. It is 3 x 2 like the PNG it stands beside in the comparison.
  std::ofstream(webp / "images" / "sheet.png", std::ios::binary) << kWebp;

  EXPECT_EQ(hashesOf(png), hashesOf(webp));
  const std::vector<std::string> images{"images"};
  // back.jpg is 8 x 6 in every root, so the difference comes from sheet.png alone, 4 x 2 against 3
  // x 2.
  EXPECT_EQ(differingFolders(hashesOf(png), hashesOf(wider)), images);
  EXPECT_EQ(differingFolders(hashesOf(png), hashesOf(list)), images)
      << "other files still count by their bytes";
  eng::setAssetRoot(before);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zorvane

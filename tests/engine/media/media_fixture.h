// media_fixture.h: a fresh asset folder, empty media caches, a running scene
// and a warning counter for each media test, plus small fixture writers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/media/animation_cache.h"
#include "engine/media/asset_path.h"
#include "engine/media/image.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"

namespace eng::test {

// The caches, the random generator and the Director are shared by the whole process, so each test
// sets them to a known state before it runs.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/zorvane-media-XXXXXX";
    root = mkdtemp(tmpl);
    setAssetRoot(root);
    TextureCache::get().removeAllTextures();
    TextureCache::get().setDeterministicAsync(true);
    SpriteFrameCache::get().removeAll();
    AnimationCache::get().removeAll();
    random().setSeed(7);
    // The observer captures this fixture, so it has to be removed in TearDown, before the object
    // goes away.
    warningId = addWarningObserver([this](std::string_view line) { warnings.emplace_back(line); });
    Director& d = Director::get();
    d.reset();
    // With this interval, steps(n) advances the scene by n / 60 seconds; the timings in the tests
    // rest on it.
    d.setAnimationInterval(1.0 / 60.0);
    scene = Scene::create();
    d.runWithScene(scene.get());
  }
  void TearDown() override {
    Director::get().reset();
    // Background loads are finished and their pending results stepped through while the observer
    // and the folder still exist; both are removed only afterwards.
    TextureCache::get().waitForWorker();
    while (TextureCache::get().pendingAsyncCount() > 0) Director::get().step();
    removeWarningObserver(warningId);
    std::filesystem::remove_all(root);
  }

  static void steps(int n) {
    for (int i = 0; i < n; ++i) Director::get().step();
  }
  void writeFile(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(root) / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // caller reads it.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A PNG whose pixels are given row by row from the top, 0xRRGGBBAA each.
  void writePicture(const std::string& rel, int w, int h, const std::vector<uint32_t>& rgba) const {
    ImageData img{w, h, {}};
    // The highest byte goes first: 0x11223344 is stored as 0x11, 0x22, 0x33, 0x44, which is red,
    // green, blue, alpha.
    for (uint32_t c : rgba)
      for (int shift : {24, 16, 8, 0}) img.rgba.push_back(uint8_t(c >> shift));
    std::filesystem::create_directories((std::filesystem::path(root) / rel).parent_path());
    std::string error;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(writePng(root + "/" + rel, img, error)) << error;
  }
  // A plain-colour PNG.
  void writeSolid(const std::string& rel, int w, int h, uint32_t rgba) const {
    writePicture(rel, w, h, std::vector<uint32_t>(size_t(w) * h, rgba));
  }
  int warningsMentioning(const std::string& text) const {
    int n = 0;
    // Counts warnings, not occurrences: a line that holds the text twice adds one. The match is on
    // any part of the line.
    for (const auto& w : warnings) n += w.find(text) != std::string::npos;
    return n;
  }

  std::string root;
  std::vector<std::string> warnings;
  int warningId = 0;
  Ref<Scene> scene;
};

inline std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

}  // namespace eng::test

// Texture cache: decoding by content (PNG, JPEG, WebP), placeholders, and the order and pace of
// asynchronous completions.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/renderer.h"
#include "engine/media/software_renderer.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

using TextureCacheTest = MediaTest;

TEST_F(TextureCacheTest, DecodesPngAndJpegByContentNotName) {
  writeSolid("a.png", 3, 2, 0xFF0000FF);
  // A PNG under a .jpg name still loads: the bytes decide.
  writeSolid("misnamed.jpg", 5, 4, 0x00FF00FF);
  // This is the opposite mismatch to the one above: JPEG bytes under a .png name. The RGBA32
  // format means the byte order R, G, B, A on any machine.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 255, 255));
  ASSERT_EQ(IMG_SaveJPG(s, (root + "/photo.png").c_str(), 95), 0);
  SDL_FreeSurface(s);

  Ref<Texture> a = TextureCache::get().addImage("a.png");
  EXPECT_EQ(a->getPixelsWide(), 3);
  EXPECT_EQ(a->pixelAt(2, 1), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(TextureCache::get().addImage("misnamed.jpg")->getPixelsWide(), 5);
  Ref<Texture> jpg = TextureCache::get().addImage("photo.png");
  EXPECT_FALSE(jpg->isPlaceholder());
  EXPECT_EQ(jpg->getPixelsHigh(), 6);
  // JPEG is lossy, so the blue is only required to be close to 255.
  EXPECT_GT(jpg->pixelAt(4, 3).b, 240);
  EXPECT_EQ(TextureCache::get().addImage("a.png"), a) << "cached by path";
  EXPECT_TRUE(warnings.empty());
}

// A lossless WebP of 3 x 2 pixels (red, green, half-transparent blue; white,
// black, transparent), as the browser edition's pack holds its pictures.
const std::string kWebp(
    "\x52\x49\x46\x46\x30\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x4c\x24\x00\x00\x00"
    "\x2f\x02\x40\x00\x10\x10\x08\x24\x41\xec\xaf\xba\x86\x90\x20\x21\xfb\xff\xaf\x02"
    "\x81\x24\x92\xfd\x2d\x17\x10\x14\xa6\x7b\x5e\x98\xc1\xff\xa0\x0a",
    56);

TEST_F(TextureCacheTest, DecodesWebPUnderAPngName) {
  writeFile("sheet.png", kWebp);
  Ref<Texture> t = TextureCache::get().addImage("sheet.png");
  ASSERT_FALSE(t->isPlaceholder());
  EXPECT_EQ(t->getPixelsWide(), 3);
  EXPECT_EQ(t->getPixelsHigh(), 2);
  EXPECT_EQ(t->pixelAt(0, 0), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(t->pixelAt(2, 0), (Color4B{0, 0, 255, 128}));
  EXPECT_EQ(t->pixelAt(1, 1), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(t->pixelAt(2, 1).a, 0);
  EXPECT_TRUE(warnings.empty());
}

TEST_F(TextureCacheTest, BadPicturesBecomeThePlaceholderWithOneWarningEach) {
  writeFile("broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
  writeFile("text.png", "not a picture at all");
  // The JPEG decoder fills a cut-off picture with grey and says nothing.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  ASSERT_EQ(IMG_SaveJPG(s, (root + "/whole.jpg").c_str(), 90), 0);
  SDL_FreeSurface(s);
  std::string jpeg, error;
  ASSERT_TRUE(readWholeFile(root + "/whole.jpg", jpeg, error)) << error;
  writeFile("half.jpg", jpeg.substr(0, jpeg.size() / 2));
  writeFile("half.webp", kWebp.substr(0, kWebp.size() - 9));
  EXPECT_FALSE(TextureCache::get().addImage("whole.jpg")->isPlaceholder());
  for (const char* path :
       {"missing.png", "broken.png", "text.png", "half.jpg", "half.webp", "../outside.png"}) {
    for (int i = 0; i < 3; ++i) {
      Ref<Texture> t = TextureCache::get().addImage(path);
      EXPECT_TRUE(t->isPlaceholder()) << path;
      EXPECT_EQ(t->getPixelsWide(), 64);
      EXPECT_EQ(t->pixelAt(0, 0), (Color4B{255, 0, 255, 255}));
      EXPECT_EQ(t->pixelAt(8, 0), (Color4B{0, 0, 0, 255}));
    }
    EXPECT_EQ(warningsMentioning(path), 1) << path;
  }
}

TEST_F(TextureCacheTest, AsyncCallbacksRunInRequestOrderOnePerStep) {
  for (const char* p : {"a.png", "b.png", "c.png"}) writeSolid(p, 2, 2, 0xFFFFFFFF);
  TextureCache::get().addImage("c.png");  // already cached when requested
  // The order mixes repeated paths, a file that does not exist and a picture that is already
  // cached. None of them may jump the queue: c.png is ready from the start but is still delivered
  // fifth.
  const std::vector<std::string> order = {"a.png", "b.png", "a.png", "gone.png", "c.png", "b.png"};
  std::vector<std::pair<std::string, uint64_t>> done;
  for (const auto& p : order)
    TextureCache::get().addImageAsync(p, [&done, p](Texture* t) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->isPlaceholder(), p == "gone.png");
      // The frame number is kept with the path so that the pace can be checked as well as the
      // order.
      done.emplace_back(p, Director::get().getFrame());
    });
  EXPECT_TRUE(done.empty()) << "callbacks wait for a step";
  // Six requests at one completion per step need six steps; two more are spare.
  steps(int(order.size()) + 2);
  ASSERT_EQ(done.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(done[i].first, order[i]);
    // Every request uses up exactly one step, cached and missing ones too, so the sixth callback
    // runs five frames after the first.
    EXPECT_EQ(done[i].second, done[0].second + i) << "one completion per step";
  }
  EXPECT_EQ(TextureCache::get().getTextureForKey("a.png"),
            TextureCache::get().getTextureForKey("a.png"));
  EXPECT_EQ(warningsMentioning("gone.png"), 1);
}

// This is the CRC-32 that PNG chunks carry, worked out bit by bit: start with all ones, shift
// right, apply the reflected polynomial whenever a one drops out, and invert at the end.
uint32_t crc32Of(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    c ^= byte;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

// A PNG whose compressed pixels are garbled under a correct checksum, so that
// only the decoder itself can find the fault.
std::string withGarbledPixels(std::string png) {
  // A PNG chunk is a 4-byte length with the high byte first, a 4-byte type, the data and a 4-byte
  // checksum. The length therefore sits just before the type name found here. The input must
  // contain an IDAT chunk.
  const size_t idat = png.find("IDAT");
  // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise widen
  // to a negative number and spoil the sum.
  const size_t length = uint32_t(uint8_t(png[idat - 4])) << 24 |
                        uint32_t(uint8_t(png[idat - 3])) << 16 |
                        uint32_t(uint8_t(png[idat - 2])) << 8 | uint8_t(png[idat - 1]);
  // The XOR changes each data byte but not their number, so the chunk boundaries still hold.
  for (size_t i = idat + 4; i < idat + 4 + length; ++i) png[i] = char(png[i] ^ 0xA5);
  // The checksum covers the type and the data but not the length field, hence 4 + length bytes
  // starting at the type.
  const uint32_t crc = crc32Of(std::string_view(png).substr(idat, 4 + length));
  // The checksum is stored high byte first: the shift is 24 for k = 0 and 0 for k = 3.
  for (int k = 0; k < 4; ++k) png[idat + 4 + length + size_t(k)] = char(crc >> (24 - 8 * k));
  return png;
}

// The decoder reports through SDL's error text, which SDL keeps per thread:
// the loader thread must give it back, or LeakSanitizer fails this program
// at exit.
TEST_F(TextureCacheTest, DamagedPicturesDecodedInTheBackgroundLeaveNothingBehind) {
  writeSolid("whole.png", 40, 30, 0x336699FF);
  std::string bytes;
  std::string error;
  ASSERT_TRUE(readWholeFile(root + "/whole.png", bytes, error)) << error;
  writeFile("half.png", bytes.substr(0, bytes.size() / 2));
  writeFile("garbled.png", withGarbledPixels(bytes));
  int placeholders = 0;
  for (const char* p : {"half.png", "garbled.png"})
    TextureCache::get().addImageAsync(p, [&](Texture* t) { placeholders += t->isPlaceholder(); });
  // The callbacks write to a local variable, so they have to run before the test returns; four
  // steps leave room for two completions.
  steps(4);
  EXPECT_EQ(placeholders, 2);
  EXPECT_EQ(warningsMentioning("half.png"), 1);
  EXPECT_EQ(warningsMentioning("garbled.png"), 1);
  // A count of 1 also shows that the cut-off file is refused with a different message.
  EXPECT_EQ(warningsMentioning("cannot decode PNG"), 1) << "the decoder saw the garbled one";
}

TEST_F(TextureCacheTest, FreeRunningModeDeliversEverythingReadyInOrder) {
  TextureCache::get().setDeterministicAsync(false);
  for (const char* p : {"x.png", "y.png"}) writeSolid(p, 1, 1, 0xFFFFFFFF);
  std::vector<std::string> done;
  for (const char* p : {"x.png", "missing.png", "y.png", "x.png"})
    TextureCache::get().addImageAsync(p, [&done, p](Texture*) { done.emplace_back(p); });
  // Once the worker is idle all four results are ready, so a single step must deliver them all.
  // Without this wait the number delivered would depend on thread timing.
  TextureCache::get().waitForWorker();
  steps(1);
  EXPECT_EQ(done, (std::vector<std::string>{"x.png", "missing.png", "y.png", "x.png"}));
}

TEST_F(TextureCacheTest, SyncLoadOfAPathInFlightSharesTheResult) {
  writeSolid("shared.png", 2, 2, 0xFFFFFFFF);
  Texture* seen = nullptr;
  TextureCache::get().addImageAsync("shared.png", [&](Texture* t) { seen = t; });
  // The background request has not been delivered yet. The direct load must not produce a second
  // texture: the callback has to receive the very object returned here.
  Ref<Texture> now = TextureCache::get().addImage("shared.png");
  steps(1);
  EXPECT_EQ(seen, now.get());
}

TEST_F(TextureCacheTest, PrefetchDecodesAheadWithoutTakingAStep) {
  writeSolid("pre.png", 3, 2, 0xFF0000FF);
  writeSolid("asked.png", 1, 1, 0xFFFFFFFF);
  auto& cache = TextureCache::get();
  // The list includes a path asked for twice, one that does not exist and one that leads out of
  // the root. None of these may warn or fail at this point.
  for (const char* p : {"pre.png", "pre.png", "absent.png", "../outside.png"}) cache.prefetch(p);
  int delivered = 0;
  cache.addImageAsync("asked.png", [&delivered](Texture*) { ++delivered; });
  // Four prefetches were queued first, yet one step is enough for the callback, so they take no
  // turn in the one-per-step order.
  steps(1);
  EXPECT_EQ(delivered, 1) << "prefetches hold up no callback";
  Ref<Texture> pre = cache.addImage("pre.png");
  EXPECT_FALSE(pre->isPlaceholder());
  EXPECT_EQ(pre->getPixelsWide(), 3);
  EXPECT_EQ(cache.addImage("pre.png"), pre);
  EXPECT_TRUE(cache.addImage("absent.png")->isPlaceholder());
  EXPECT_EQ(warningsMentioning("absent.png"), 1) << "warned when used, once";
}

// A renderer that draws nothing and notes what it was asked to prepare.
struct PreparingRenderer final : Renderer {
  void beginFrame(Color4B) override {}
  void endFrame() override {}
  void drawQuad(const Texture*, const Vertex (&)[4], BlendMode) override {}
  void fillRect(const Rect&, Color4B) override {}
  // Returning true reports the picture as fully prepared, so no further bands are needed for it.
  bool prepareTexture(const Texture& texture) override {
    prepared.push_back(texture.getKey());
    return true;
  }
  std::vector<std::string> prepared;
};

// In a window, background pictures reach the renderer before anything draws
// them; a prefetched one stays out of the cache (and out of a purge's reach)
// until it is asked for. Scripted (deterministic) runs prepare nothing.
TEST_F(TextureCacheTest, WindowedRunsPrepareBackgroundPicturesForTheRenderer) {
  for (const char* p : {"ahead.png", "async.png", "broken.png"}) writeSolid(p, 2, 2, 0xFFFFFFFF);
  // This overwrites the good picture just written, so that a prefetch meets a file that cannot be
  // decoded.
  writeFile("broken.png", "not a picture");
  for (const bool windowed : {false, true}) {
    TextureCache& cache = TextureCache::get();
    // Each pass starts from an empty cache; a texture left by the pass before would hide whether
    // this one loaded anything.
    cache.removeAllTextures();
    cache.setDeterministicAsync(!windowed);
    PreparingRenderer renderer;
    Director::get().setRenderer(&renderer);
    cache.prefetch("ahead.png");
    cache.prefetch("broken.png");
    // The callback may be null: the picture is then simply loaded into the cache.
    cache.addImageAsync("async.png", nullptr);
    cache.waitForWorker();
    steps(2);
    Director::get().purgeCachedData();
    // The prefetched picture is looked up by key, which does not load it, and must be absent in
    // both modes although its decoding is done.
    EXPECT_EQ(cache.getTextureForKey("ahead.png"), nullptr) << windowed;
    const std::vector<std::string> expected =
        windowed ? std::vector<std::string>{"async.png", "ahead.png"} : std::vector<std::string>{};
    std::vector<std::string> seen = renderer.prepared;
    // Sorting in descending order, to match the expected list, makes the check independent of the
    // order of preparation. The broken picture must not appear at all.
    std::sort(seen.begin(), seen.end(), std::greater<>());
    EXPECT_EQ(seen, expected) << windowed;
    Ref<Texture> ahead = cache.addImage("ahead.png");
    EXPECT_FALSE(ahead->isPlaceholder()) << windowed;
    EXPECT_EQ(ahead->getKey(), "ahead.png") << windowed;
    EXPECT_TRUE(cache.addImage("broken.png")->isPlaceholder()) << windowed;
    // The renderer is local to the loop body, so the Director has to let go of it before the pass
    // ends and it is destroyed.
    Director::get().setRenderer(nullptr);
    cache.removeAllTextures();
  }
  // Emptying the cache between the passes also lets broken.png warn again, which gives one warning
  // per mode.
  EXPECT_EQ(warningsMentioning("broken.png"), 2) << "warned when used, in each mode";
}

TEST_F(TextureCacheTest, PurgeDropsOnlyUnusedTextures) {
  writeSolid("kept.png", 1, 1, 0xFFFFFFFF);
  writeSolid("dropped.png", 1, 1, 0xFFFFFFFF);
  // Holding a Ref is what counts as use. The result of the next load is discarded, so only the
  // cache still holds dropped.png and the purge may remove it.
  Ref<Texture> kept = TextureCache::get().addImage("kept.png");
  TextureCache::get().addImage("dropped.png");
  Director::get().purgeCachedData();
  EXPECT_EQ(TextureCache::get().getTextureForKey("kept.png"), kept.get());
  EXPECT_EQ(TextureCache::get().getTextureForKey("dropped.png"), nullptr);
}

// A new screen keeps the pictures it shows; the pictures and sheet frames only
// the last screen showed go with it, straight or through a fade. A picture
// both show stays the same decoded copy.
TEST_F(TextureCacheTest, ASceneChangeReleasesWhatOnlyTheOldSceneShowed) {
  for (const char* p : {"menu.png", "both.png", "fight.png", "sheet.png"})
    writeSolid(p, 4, 4, 0xFFFFFFFF);
  for (const float fade : {0.0f, 0.5f}) {
    TextureCache& cache = TextureCache::get();
    SpriteFrameCache::get().addSpriteFrame(
        SpriteFrame::create(cache.addImage("sheet.png"), {{0, 0}, {2, 2}}), "hero");
    Ref<Scene> menu = Scene::create();
    menu->addChild(Sprite::create("menu.png").get());
    menu->addChild(Sprite::create("both.png").get());
    menu->addChild(Sprite::createWithSpriteFrameName("hero").get());
    Director::get().replaceScene(menu.get());
    steps(1);
    const Texture* both = cache.getTextureForKey("both.png");
    ASSERT_NE(both, nullptr);
    Ref<Scene> fight = Scene::create();
    fight->addChild(Sprite::create("fight.png").get());
    fight->addChild(Sprite::create("both.png").get());
    Director::get().replaceScene(fight.get(), fade);
    menu = nullptr;
    steps(40);
    ASSERT_EQ(Director::get().getRunningScene(), fight.get()) << fade;
    EXPECT_EQ(cache.getTextureForKey("menu.png"), nullptr) << fade;
    EXPECT_EQ(cache.getTextureForKey("sheet.png"), nullptr) << fade;
    EXPECT_EQ(SpriteFrameCache::get().getSpriteFrameByName("hero"), nullptr) << fade;
    EXPECT_EQ(cache.getTextureForKey("both.png"), both) << fade;
    EXPECT_NE(cache.getTextureForKey("fight.png"), nullptr) << fade;
    Director::get().replaceScene(Scene::create().get());
    steps(1);
  }
}

// A picture from a file may let its pixels go (a GPU holds its copy) and
// reads them again when anything asks, as a screenshot's renderer does; the
// software renderer keeps them for its own copies. Pictures made in code and
// placeholders cannot let theirs go; a file that no longer holds the picture
// gives a transparent one and a warning.
TEST_F(TextureCacheTest, APictureFromAFileLetsItsPixelsGoAndReadsThemAgainWhenAsked) {
  writePicture("pair.png", 2, 1, {0xFF0000FF, 0x00FF0080});
  Ref<Texture> pair = TextureCache::get().addImage("pair.png");
  ASSERT_TRUE(pair->releasePixels());
  EXPECT_FALSE(pair->holdsPixels());
  EXPECT_EQ(pair->pixelAt(1, 0), (Color4B{0, 255, 0, 128}));
  EXPECT_TRUE(pair->holdsPixels());

  ASSERT_TRUE(pair->releasePixels());
  SoftwareRenderer canvas(4, 4);
  auto sprite = Sprite::createWithTexture(pair.get());
  sprite->setAnchorPoint({0, 0});
  scene->addChild(sprite.get());
  Director::get().setRenderer(&canvas);
  Director::get().drawFrame();
  Director::get().setRenderer(nullptr);
  EXPECT_EQ(canvas.pixelAt(0, 0), (Color4B{255, 0, 0, 255}));
  EXPECT_TRUE(pair->holdsPixels()) << "kept by the software renderer";

  Ref<Texture> disc = Texture::createSoftDisc(8);
  Ref<Texture> missing = TextureCache::get().addImage("missing.png");
  for (const Texture* kept : {disc.get(), missing.get()}) {
    EXPECT_FALSE(kept->releasePixels()) << kept->getKey();
    EXPECT_TRUE(kept->holdsPixels()) << kept->getKey();
  }

  writeSolid("pair.png", 3, 3, 0xFFFFFFFF);
  ASSERT_TRUE(pair->releasePixels());
  EXPECT_EQ(pair->pixelAt(0, 0), (Color4B{0, 0, 0, 0}));
  EXPECT_EQ(warningsMentioning("\"pair.png\" cannot be read again"), 1);
}

}  // namespace
}  // namespace eng::test

// pack_test.cpp: the asset pack the build generated, read back through the
// engine's own readers: every manifest file is there, sheets carry every
// frame the animations name at the body picture's size, particle files load
// with their textures, bitmap fonts cover printable ASCII, pictures decode
// in the format their name promises, sounds are valid PCM of sensible
// length. Also: a fresh run writes the same bytes, and the generator refuses
// a manifest it cannot serve.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/media/asset_path.h"
#include "engine/media/bmfont.h"
#include "engine/media/image.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "tools/assetgen/generator.h"
#include "tools/assetgen/manifest.h"
#include "tools/assetgen/pack.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;

// Reads the manifest again on each call. A parse error fails the calling test through EXPECT,
// which, unlike ASSERT, may be used in a function that returns a value.
std::vector<ManifestEntry> manifest() {
  std::ifstream in(ZORVANE_TEST_MANIFEST);
  std::vector<ManifestEntry> entries;
  std::string error;
  EXPECT_TRUE(parseManifest(in, entries, error)) << error;
  return entries;
}

// Keeps manifest order. A kind that no entry has yields an empty list, and a loop over it then
// checks nothing, so the kind names here must match the manifest's spelling.
std::vector<std::string> pathsOfKind(std::initializer_list<const char*> kinds) {
  std::vector<std::string> out;
  for (const ManifestEntry& e : manifest()) {
    for (const char* k : kinds)
      if (e.kind == k) out.push_back(e.path);
  }
  return out;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string and no
// error, so callers that index or cut the result check its size first.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The length test has to come first: the sizes are unsigned, so for a text shorter than the tail
// the subtraction would wrap to a huge position and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The build's pack as the engine's asset folder, fresh caches, and every
// engine warning collected (a clean pack loads without one).
class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setAssetRoot(ZORVANE_TEST_ASSET_DIR);
    // Both caches outlive a single test. Emptied here, they make each test load its files from the
    // pack again, so a load warning shows up in the test that caused it.
    eng::TextureCache::get().removeAllTextures();
    eng::SpriteFrameCache::get().removeAll();
    warningId_ = eng::addWarningObserver([this](std::string_view l) { warnings.emplace_back(l); });
  }
  void TearDown() override {
    eng::removeWarningObserver(warningId_);
    // The message is evaluated just when the check fails, that is when warnings has an entry, so
    // front() is never called on an empty vector.
    EXPECT_TRUE(warnings.empty()) << "first warning: " << warnings.front();
  }

  std::vector<std::string> warnings;

 private:
  int warningId_ = 0;
};

TEST_F(PackTest, EveryManifestEntryIsAFileWithContent) {
  for (const ManifestEntry& e : manifest()) {
    fs::path file = fs::path(ZORVANE_TEST_ASSET_DIR) / e.path;
    // Must be an ASSERT: file_size below throws for a file that does not exist.
    ASSERT_TRUE(fs::is_regular_file(file)) << "the pack lacks " << e.path;
    EXPECT_GT(fs::file_size(file), 0u) << e.path;
  }
}

// Frames of one animation: "<prefix><word><n>.png" for n in first..last.
struct FrameRun {
  const char* word;
  int first, last;
};

// Looks the frames up in the shared cache, so the caller has to load their sheet first. Prefix
// "ryu" with the run {"idle", 1, 4} asks for ryuidle1.png to ryuidle4.png, both ends included.
void expectFrames(const std::string& prefix, const std::vector<FrameRun>& runs, eng::Size body) {
  for (const FrameRun& r : runs) {
    for (int n = r.first; n <= r.last; ++n) {
      std::string name = prefix + r.word + std::to_string(n) + ".png";
      eng::SpriteFrame* f = eng::SpriteFrameCache::get().getSpriteFrameByName(name);
      // Guards the pointer uses below. In a helper, ASSERT leaves just the helper, so the calling
      // test goes on with its next sheet or run.
      ASSERT_NE(f, nullptr) << "missing frame " << name;
      EXPECT_FALSE(f->getTexture()->isPlaceholder()) << name;
      // Frames are compared by original size with the body picture, so swapping the standing
      // picture for an animation frame does not change the fighter's size.
      EXPECT_EQ(f->getOriginalSize().width, body.width) << name;
      EXPECT_EQ(f->getOriginalSize().height, body.height) << name;
    }
  }
}

eng::Size pictureSize(const std::string& path) {
  eng::Texture* t = eng::TextureCache::get().addImage(path).get();
  EXPECT_FALSE(t->isPlaceholder()) << path;
  return t->getContentSize();
}

TEST_F(PackTest, FighterSheetsCarryEveryFrameAtTheBodyPictureSize) {
  // The run for "lost" starts and ends at 2, so frame 2 alone is required and a missing lost1.png
  // is not reported.
  const std::vector<FrameRun> played = {{"idle", 1, 4},     {"walk", 1, 5},    {"kick", 1, 3},
                                        {"punch", 1, 2},    {"power", 1, 6},   {"jump", 1, 5},
                                        {"powerhit", 1, 4}, {"kickhit", 1, 3}, {"lost", 2, 2}};
  // These runs get the same checks as the played ones: a missing frame here fails the test too.
  const std::vector<FrameRun> optional = {
      {"sit", 1, 1},       {"sitkick", 1, 2},  {"sitpunch", 1, 2}, {"blocklow", 1, 1},
      {"blockhigh", 1, 1}, {"punchhit", 1, 2}, {"sithit", 1, 1},   {"won", 1, 4}};
  // Player-side body pictures (the two "ryu" pictures are swapped by side).
  const std::map<std::string, std::string> body = {{"ryu", "images/fighters/ryuNew.png"},
                                                   {"ryuevil", "images/fighters/ryu.png"},
                                                   {"girl", "images/fighters/girl.png"},
                                                   {"darkjon", "images/fighters/darkjon.png"},
                                                   {"krio", "images/fighters/krio.png"}};
  // The id serves twice, as the sheet's file name and as the frame prefix: "girl" loads
  // images/girl.plist and then looks for girlidle1.png and the rest.
  for (const auto& [id, picture] : body) {
    ASSERT_TRUE(eng::SpriteFrameCache::get().addSpriteFramesWithFile("images/" + id + ".plist"));
    eng::Size size = pictureSize(picture);
    expectFrames(id, played, size);
    expectFrames(id, optional, size);
  }
}

TEST_F(PackTest, RunnerAndHeroSheetsCarryEveryFrame) {
  auto& cache = eng::SpriteFrameCache::get();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("images/cops/copStick.plist"));
  ASSERT_TRUE(cache.addSpriteFramesWithFile("images/cops/banditStick.plist"));
  ASSERT_TRUE(cache.addSpriteFramesWithFile("images/fighters/SuperJon.plist"));
  // The prefix is empty because the words already hold the full name, as in copStickRun1.png.
  // Upper and lower case must match the sheet, and copStickRun and copStickhit differ in that.
  expectFrames("",
               {{"copStickRun", 1, 10},
                {"copStickIdle", 1, 4},
                {"copStickhitting", 1, 4},
                {"copStickhit", 1, 3}},
               pictureSize("images/cops/cop.png"));
  expectFrames("",
               {{"banditrun", 1, 10},
                {"banditidle", 1, 4},
                {"bandithitting", 1, 4},
                {"bandithit", 1, 3},
                {"banditpower", 1, 3}},
               pictureSize("images/cops/bandit.png"));
  // No separate body picture is compared for the hero, so its first frame sets the size that all
  // three frames must share. The null check has to come before that size is read.
  eng::SpriteFrame* hero = cache.getSpriteFrameByName("superJon1.png");
  ASSERT_NE(hero, nullptr);
  expectFrames("", {{"superJon", 1, 3}}, hero->getOriginalSize());
}

TEST_F(PackTest, PicturesDecodeInTheFormatTheirNamePromises) {
  for (const std::string& path :
       pathsOfKind({"picture", "sheet-picture", "particle-texture", "bmfont-page", "icon"})) {
    std::string bytes = readFile(fs::path(ZORVANE_TEST_ASSET_DIR) / path);
    bool jpeg = endsWith(path, ".jpg");
    // Eight bytes is the length of the PNG signature compared below. The check also stops on a
    // missing file, which reads as empty.
    ASSERT_GE(bytes.size(), 8u) << path;
    if (jpeg) {
      // JPEG data opens with the two-byte start-of-image marker FF D8.
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << path << " is not JPEG data";
    } else {
      EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n") << path << " is not PNG data";
    }
    eng::ImageData image;
    std::string error;
    EXPECT_TRUE(eng::decodeImage(bytes, image, error)) << path << ": " << error;
    if (path.rfind("icons/", 0) == 0) {  // icons/zorvane-<size>.png is size x size
      // For icons/zorvane-64.png the text after the last dash is "64.png", and stoi stops at the
      // dot, giving 64.
      int size = std::stoi(path.substr(path.rfind('-') + 1));
      EXPECT_EQ(image.width, size) << path;
      EXPECT_EQ(image.height, size) << path;
    }
  }
}

TEST_F(PackTest, ParticleDefinitionsLoadWithTheirOwnTexture) {
  for (const std::string& path : pathsOfKind({"particle"})) {
    eng::ParticleDefinition def;
    eng::Ref<eng::Texture> texture;
    std::string error;
    ASSERT_TRUE(eng::ParticleSystem::loadDefinition(path, def, texture, error))
        << path << ": " << error;
    // Two separate failures: no texture at all, and a placeholder given in place of a picture that
    // could not be loaded.
    ASSERT_TRUE(texture) << path;
    EXPECT_FALSE(texture->isPlaceholder()) << path << " names a texture the pack lacks";
    EXPECT_GT(def.totalParticles, 0) << path;
    EXPECT_GT(def.life, 0) << path;
  }
}

TEST_F(PackTest, BitmapFontsCoverPrintableAsciiInsideTheirPage) {
  for (const std::string& path : pathsOfKind({"bmfont"})) {
    std::string error;
    auto font = eng::loadBMFont(path, error);
    ASSERT_TRUE(font) << path << ": " << error;
    // With exactly one page, the glyph boxes below can all be measured against pages[0].
    ASSERT_EQ(font->pages.size(), 1u) << path;
    const eng::Texture& page = *font->pages[0];
    EXPECT_FALSE(page.isPlaceholder()) << path;
    // Covers 95 characters, from the space (32) to the tilde (126).
    for (uint32_t c = 32; c <= 126; ++c) {
      auto it = font->glyphs.find(c);
      ASSERT_NE(it, font->glyphs.end()) << path << " lacks char " << c;
      const eng::BMGlyph& g = it->second;
      EXPECT_GT(g.xadvance, 0) << path << " char " << c;
      EXPECT_LE(g.x + g.width, page.getPixelsWide()) << path << " char " << c;
      EXPECT_LE(g.y + g.height, page.getPixelsHigh()) << path << " char " << c;
      // A space may have an empty box because it draws nothing, but it still needs the positive
      // advance checked above, or words would run together.
      if (c != ' ') {
        EXPECT_GT(g.width * g.height, 0) << path << " char " << c;
      }
    }
  }
}

TEST_F(PackTest, TrueTypeFontAndItsLicenceAreShipped) {
  std::string font = readFile(fs::path(ZORVANE_TEST_ASSET_DIR) / "fonts/Marker Felt.TTF");
  ASSERT_GE(font.size(), 4u);
  // An OpenType file with CFF outlines starts with "OTTO", a TrueType one with the bytes 0, 1, 0,
  // 0. The explicit length 4 is needed because the literal's first byte is zero and would
  // otherwise end the string at once.
  bool sfnt = font.substr(0, 4) == "OTTO" || font.substr(0, 4) == std::string("\0\1\0\0", 4);
  EXPECT_TRUE(sfnt) << "not an OpenType or TrueType file";
  std::string licence = readFile(fs::path(ZORVANE_TEST_ASSET_DIR) / "fonts/FONT-LICENSE.txt");
  EXPECT_NE(licence.find("License"), std::string::npos);
}

struct Pcm {
  bool ok = false;
  SDL_AudioSpec spec{};
  double seconds = 0;
};

// Decodes a WAV held in memory. On failure ok stays false and seconds stays 0, and SDL_GetError
// still has the reason for the caller's message.
Pcm loadWav(const std::string& bytes) {
  Pcm out;
  Uint8* data = nullptr;
  Uint32 length = 0;
  // SDL reads straight from this memory without copying it, so bytes must stay alive until the
  // load is done.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  // The 1 hands rw to SDL, which closes it on success and on failure alike, so the early return
  // leaks nothing.
  if (!SDL_LoadWAV_RW(rw, 1, &out.spec, &data, &length)) return out;
  out.ok = true;
  // The 2 is the size of one 16-bit sample, which the caller confirms through spec.format. At
  // 22050 Hz with one channel, 44100 bytes make 1.0 second.
  out.seconds = double(length) / (out.spec.freq * out.spec.channels * 2);
  SDL_FreeWAV(data);
  return out;
}

TEST_F(PackTest, SoundsAreDistinctPcmOfSensibleLength) {
  struct Range {
    const char* kind;
    double shortest, longest;  // seconds
  };
  const Range ranges[] = {{"sound", 0.05, 3.0}, {"music", 4.0, 60.0}};
  // Holds the full contents of the files and is shared by both kinds, so a music file that copies
  // a sound effect is caught as well.
  std::set<std::string> seen;
  for (const Range& r : ranges) {
    for (const std::string& path : pathsOfKind({r.kind})) {
      std::string bytes = readFile(fs::path(ZORVANE_TEST_ASSET_DIR) / path);
      EXPECT_TRUE(seen.insert(bytes).second) << path << " sounds exactly like another file";
      Pcm pcm = loadWav(bytes);
      ASSERT_TRUE(pcm.ok) << path << ": " << SDL_GetError();
      EXPECT_EQ(pcm.spec.freq, 22050) << path;
      EXPECT_EQ(pcm.spec.channels, 1) << path;
      EXPECT_EQ(pcm.spec.format, AUDIO_S16LSB) << path;
      EXPECT_GE(pcm.seconds, r.shortest) << path;
      EXPECT_LE(pcm.seconds, r.longest) << path;
    }
  }
}

// A scratch folder removed at the end of the test.
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/zorvane-assetgen-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// The visible box of a picture: the pixels that are not fully clear, found
// through the alpha channel (a faint pixel counts), empty for a clear one.
TEST(VisibleBoxes, AreTheBoxOfThePixelsThatShow) {
  Canvas clear(40, 30);
  // A fully clear picture keeps its own size in width and height, while the box size w and h
  // becomes 0.
  const VisibleBox none = visibleBoxOf(clear, "clear.png");
  EXPECT_EQ(none.w, 0);
  EXPECT_EQ(none.h, 0);
  EXPECT_EQ(none.width, 40);

  Canvas drawn(40, 30);
  cairo_rectangle(drawn.cr(), 5, 7, 10, 4);
  cairo_set_source_rgba(drawn.cr(), 1, 0, 0, 1);
  cairo_fill(drawn.cr());
  // One pixel at 5 percent opacity, away from the solid rectangle. If faint pixels were ignored,
  // the box would stay 10 by 4.
  cairo_rectangle(drawn.cr(), 30, 20, 1, 1);
  cairo_set_source_rgba(drawn.cr(), 0, 0, 1, 0.05);
  cairo_fill(drawn.cr());
  const VisibleBox box = visibleBoxOf(drawn, "drawn.png");
  EXPECT_EQ(box.x, 5);
  EXPECT_EQ(box.y, 7);
  // The box runs from x 5 through x 30, so it is 31 - 5 = 26 wide, and from y 7 through y 20, so
  // it is 21 - 7 = 14 high.
  EXPECT_EQ(box.w, 26);  // to the faint pixel at x 30
  EXPECT_EQ(box.h, 14);
  EXPECT_EQ(box.height, 30);
}

// The built pack lists every picture once, JPEGs whole, PNGs inside their size.
TEST(VisibleBoxes, ThePackListsEveryPicture) {
  std::ifstream in(fs::path(ZORVANE_TEST_ASSET_DIR) / kVisibleBoundsFile);
  ASSERT_TRUE(in) << "no " << kVisibleBoundsFile;
  std::map<std::string, VisibleBox> boxes;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    VisibleBox b;
    // A line holds the picture's size, then its box, then its path. The path is read with getline
    // because it may contain spaces, and std::ws drops the blank before it.
    fields >> b.width >> b.height >> b.x >> b.y >> b.w >> b.h;
    std::getline(fields >> std::ws, b.path);
    ASSERT_TRUE(fields || !b.path.empty()) << line;
    // emplace leaves the first entry in place and returns false in second for a repeated path.
    EXPECT_TRUE(boxes.emplace(b.path, b).second) << "listed twice: " << b.path;
  }
  for (const std::string& path : pathsOfKind({"picture", "sheet-picture", "particle-texture"})) {
    auto it = boxes.find(path);
    ASSERT_NE(it, boxes.end()) << "not listed: " << path;
    const VisibleBox& b = it->second;
    EXPECT_GE(b.x, 0) << path;
    EXPECT_GE(b.y, 0) << path;
    EXPECT_LE(b.x + b.w, b.width) << path;
    EXPECT_LE(b.y + b.h, b.height) << path;
    // JPEG has no alpha channel, so the whole picture shows. Together with the limits above, a
    // full width and height also force x and y to 0.
    if (endsWith(path, ".jpg")) {
      EXPECT_EQ(b.w, b.width) << path;
      EXPECT_EQ(b.h, b.height) << path;
    }
  }
  // A picture drawn with clear margins says so.
  const VisibleBox& start = boxes.at("images/buttons/stageButton1.png");
  // A y above 0 means clear rows over the button, so a generator that listed full boxes for all
  // pictures would fail here.
  EXPECT_GT(start.y, 0);
  EXPECT_LT(start.h, start.height);
}

TEST(PackGeneration, ASecondRunWritesTheSameBytes) {
  TempDir dir;
  std::ostringstream err;
  ASSERT_EQ(generatePack({ZORVANE_TEST_MANIFEST, dir.path, {}}, err), 0) << err.str();
  for (const ManifestEntry& e : manifest()) {
    // Compares with == inside EXPECT_TRUE because EXPECT_EQ would print the full binary contents
    // of both files on a mismatch.
    EXPECT_TRUE(readFile(dir.path / e.path) == readFile(fs::path(ZORVANE_TEST_ASSET_DIR) / e.path))
        << e.path << " differs between runs";
  }
}

TEST(PackGeneration, RefusesAManifestItCannotServe) {
  struct Case {
    const char* manifest;  // nullptr: no manifest file at all
    const char* message;
  };
  const Case cases[] = {
      {"picture images/healthbar.png\npicture images/nothing.png\n",
       "manifest line 2: no recipe for \"images/nothing.png\""},
      {"sound images/healthbar.png\n", "\"images/healthbar.png\" is a picture, not a sound"},
      {"picture images/../healthbar.png\n", "line 1: bad path"},
      {nullptr, "cannot read manifest"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::path file = dir.path / "manifest.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // generatePack reads it. For nullptr nothing is written, and in a new folder the path then
    // does not exist.
    if (c.manifest) std::ofstream(file) << c.manifest;
    std::ostringstream err;
    EXPECT_EQ(generatePack({file, dir.path / "pack", {}}, err), 1) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace assetgen

// Frame lists: the packer formats, the sheet picture's name, and broken lists.
#include <gtest/gtest.h>

#include "engine/media/sprite.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

using SpriteFrameTest = MediaTest;

// The metadata goes beside the frames dictionary, not inside it. Passing an empty string leaves it
// out, and the loader then has to work out the sheet picture from the list's own path.
std::string frameList(const std::string& frames, const std::string& metadata) {
  return plist("<dict><key>frames</key><dict>" + frames + "</dict>" + metadata + "</dict>");
}

TEST_F(SpriteFrameTest, ReadsEachPackerFormat) {
  writeSolid("sheets/sheet.png", 64, 64, 0xFFFFFFFF);
  // The sheet is named without its folder, yet the lookup below uses sheets/sheet.png: the name is
  // taken relative to the folder of the list.
  const std::string meta =
      "<key>metadata</key><dict><key>textureFileName</key><string>sheet.png</string></dict>";
  // The entries differ in how they spell the same facts: f0 uses one number per key, f2 uses
  // strings of nested braces, and f3 uses such strings under other key names. In f0 an original
  // height of -16 must be read as 16. The rotated f2 keeps its rect size as written, 8 by 16, with
  // width and height not swapped.
  struct Case {
    const char* name;
    std::string frame;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
  } cases[] = {
      {"f0",
       "<dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
       "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
       "<key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>"
       "<key>originalWidth</key><integer>14</integer><key>originalHeight</key>"
       "<integer>-16</integer></dict>",
       {{1, 2}, {10, 12}},
       false,
       {1.5f, -2},
       {14, 16}},
      {"f2",
       "<dict><key>frame</key><string>{{20,0},{8,16}}</string><key>offset</key>"
       "<string>{0,1}</string><key>rotated</key><true/><key>sourceColorRect</key>"
       "<string>{{1,0},{8,16}}</string><key>sourceSize</key><string>{10,18}</string></dict>",
       {{20, 0}, {8, 16}},
       true,
       {0, 1},
       {10, 18}},
      {"f3",
       "<dict><key>textureRect</key><string>{{40, 40}, {20, 10}}</string>"
       "<key>spriteOffset</key><string>{-1,0}</string><key>textureRotated</key><false/>"
       "<key>spriteSourceSize</key><string>{22,12}</string></dict>",
       {{40, 40}, {20, 10}},
       false,
       {-1, 0},
       {22, 12}},
  };
  std::string frames;
  for (const auto& c : cases) frames += std::string("<key>") + c.name + "</key>" + c.frame;
  // All three formats share one list and the metadata carries no format number, so the reader has
  // to tell them apart by the keys it finds in each frame.
  writeFile("sheets/sheet.plist", frameList(frames, meta));

  ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("sheets/sheet.plist"));
  Texture* sheet = TextureCache::get().getTextureForKey("sheets/sheet.png");
  ASSERT_NE(sheet, nullptr);
  for (const auto& c : cases) {
    SpriteFrame* f = SpriteFrameCache::get().getSpriteFrameByName(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->getTexture(), sheet);
    EXPECT_EQ(f->getRect().origin, c.rect.origin) << c.name;
    EXPECT_EQ(f->getRect().size, c.rect.size) << c.name;
    EXPECT_EQ(f->isRotated(), c.rotated) << c.name;
    EXPECT_EQ(f->getOffset(), c.offset) << c.name;
    EXPECT_EQ(f->getOriginalSize(), c.original) << c.name;
    // A sprite takes the original size, not the size of the rect cut from the sheet: f0 makes a 14
    // by 16 sprite from a 10 by 12 rect.
    EXPECT_EQ(Sprite::createWithSpriteFrameName(c.name)->getContentSize(), c.original);
  }
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SpriteFrameTest, SheetDefaultsToTheListNameWithPng) {
  writeSolid("images/ryu.png", 16, 16, 0xFFFFFFFF);
  // With no metadata, the picture's path comes from the list's path with the ending changed:
  // images/ryu.plist leads to images/ryu.png.
  writeFile("images/ryu.plist",
            frameList("<key>ryuidle1.png</key><dict><key>frame</key><string>{{0,0},{4,4}}"
                      "</string></dict>",
                      ""));
  ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("images/ryu.plist"));
  EXPECT_EQ(SpriteFrameCache::get().getSpriteFrameByName("ryuidle1.png")->getTexture(),
            TextureCache::get().getTextureForKey("images/ryu.png"));
}

TEST_F(SpriteFrameTest, BrokenListsAddNothingAndWarnOnce) {
  // The sheet itself is valid, so every refusal below is due to the list. At 8 by 8 it is too
  // small for big.png, whose rect starts at 4 and is 8 long, reaching 12.
  writeSolid("s.png", 8, 8, 0xFFFFFFFF);
  // This sound entry shares rect.plist with a bad one. A list is taken whole or not at all, so
  // ok.png must not stay in the cache either.
  const std::string good =
      "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
  struct Case {
    const char* path;
    std::string text;  // empty: no file
  } cases[] = {
      {"none.plist", ""},
      {"xml.plist", "<plist><dict><key>frames</key>"},
      {"noframes.plist", plist("<dict><key>other</key><dict/></dict>")},
      {"rect.plist", frameList(good + "<key>bad.png</key><dict><key>frame</key>"
                                      "<string>{{0,0},{4}}</string></dict>",
                               "")},
      {"nan.plist", frameList("<key>bad.png</key><dict><key>frame</key>"
                              "<string>{{0,0},{nan,4}}</string></dict>",
                              "")},
      {"outside.plist", frameList("<key>big.png</key><dict><key>frame</key>"
                                  "<string>{{4,4},{8,8}}</string></dict>",
                                  "")},
      {"dangling.plist", plist("<dict><key>frames</key></dict>")},
  };
  for (const auto& c : cases) {
    if (!c.text.empty()) writeFile(c.path, c.text);
    EXPECT_FALSE(SpriteFrameCache::get().addSpriteFramesWithFile(c.path, "s.png")) << c.path;
    // The second try must fail like the first but add no warning, which is why the count below is
    // 1 after two calls.
    EXPECT_FALSE(SpriteFrameCache::get().addSpriteFramesWithFile(c.path, "s.png")) << c.path;
    EXPECT_EQ(warningsMentioning(c.path), 1) << c.path;
  }
  EXPECT_EQ(SpriteFrameCache::get().size(), 0u);
  // A purge makes the lists be read again, and sprites ask for the frames
  // they would have held: neither names anything again.
  SpriteFrameCache::get().removeUnusedSpriteFrames();
  // The baseline is taken after the purge, so anything that the repeated loads or the frame
  // lookups report would show up as a difference.
  const size_t before = warnings.size();
  for (const auto& c : cases) SpriteFrameCache::get().addSpriteFramesWithFile(c.path, "s.png");
  for (const char* frame : {"ok.png", "bad.png", "big.png", "ok.png"})
    EXPECT_TRUE(Sprite::createWithSpriteFrameName(frame)->getTexture()->isPlaceholder()) << frame;
  EXPECT_EQ(warnings.size(), before) << ::testing::PrintToString(warnings);
}

TEST_F(SpriteFrameTest, FramesOfAMissingSheetShowThePlaceholderAtTheirOwnSize) {
  // No picture is written for this list, so its sheet, lost.png by default, becomes the
  // placeholder. The rect reaches 130 by 140, beyond the placeholder's 64 by 64, and the list must
  // still load: the bounds check that refuses outside.plist may not be applied to a placeholder.
  writeFile("lost.plist", frameList("<key>a.png</key><dict><key>frame</key><string>{{100,100},"
                                    "{30,40}}</string></dict>",
                                    ""));
  ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("lost.plist"));
  SpriteFrame* f = SpriteFrameCache::get().getSpriteFrameByName("a.png");
  EXPECT_TRUE(f->getTexture()->isPlaceholder());
  // The size comes from the list and not from the placeholder, so a layout built on this frame
  // keeps its measures when the picture is missing.
  EXPECT_EQ(f->getOriginalSize(), (Size{30, 40}));
  EXPECT_EQ(warningsMentioning("lost.png"), 1);
}

}  // namespace
}  // namespace eng::test

// Labels: bitmap-font files (valid and broken), layout and alignment, and
// TrueType labels with the system-font fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/media/bmfont.h"
#include "engine/media/label.h"
#include "engine/media/software_renderer.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

using LabelTest = MediaTest;

// Glyphs 'A' (8 wide, advance 10) and 'B' (6 wide, advance 7), line height 20,
// with a kerning pair that pulls B toward A by 2.
const char* kFont =
    "info face=\"Test\" size=16\n"
    "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1\n"
    "page id=0 file=\"glyphs.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=66 x=8 y=0 width=6 height=12 xoffset=0 yoffset=2 xadvance=7 page=0\n"
    "kerning first=65 second=66 amount=-2\n";

TEST_F(LabelTest, BitmapLabelSizesItselfFromTheFont) {
  // The font names its page just "glyphs.png"; the picture is written beside the .fnt file because
  // page names are looked up in the font's own folder.
  writeSolid("fonts/glyphs.png", 32, 32, 0xFFFFFFFF);
  writeFile("fonts/test.fnt", kFont);
  Ref<Label> l = Label::createWithBMFont("fonts/test.fnt", "AB");
  ASSERT_TRUE(l->usesBitmapFont());
  EXPECT_EQ(l->getContentSize(), (Size{15, 20})) << "10 + (-2 kerning) + 7";
  l->setString("A\nAAB");
  // The second line is the wider: 10 + 10 - 2 + 7 = 25, with kerning applied only between A and B.
  // Two lines of 20 give the height of 40.
  EXPECT_EQ(l->getContentSize(), (Size{25, 40}));
  l->setString("");
  // Empty text has no width but still keeps the height of one line.
  EXPECT_EQ(l->getContentSize(), (Size{0, 20}));
  EXPECT_TRUE(warnings.empty());
}

TEST_F(LabelTest, BitmapLinesAlignWithinTheWidest) {
  writeSolid("fonts/glyphs.png", 32, 32, 0xFFFFFFFF);
  writeFile("fonts/align.fnt", kFont);
  SoftwareRenderer screen(100, 80);
  // Here "clear" is opaque black, the colour the frame is filled with, so a sample of it means no
  // glyph was drawn there.
  const Color4B white{255, 255, 255, 255}, clear{0, 0, 0, 255};
  struct Case {
    // The short line is one A, 10 wide, in a 40 wide box. Its 8 pixel glyph starts 1 in, so it
    // covers x 31-39 when left, 46-54 when centred and 61-69 when right. Sampling at 35 and 66
    // therefore tells the three apart.
    TextHAlignment align;
    Color4B left, right;  // near the two ends of the short top line
  } cases[] = {{TextHAlignment::Left, white, clear},
               {TextHAlignment::Center, clear, clear},
               {TextHAlignment::Right, clear, white}};
  for (const auto& c : cases) {
    Ref<Label> l = Label::createWithBMFont("fonts/align.fnt", "A\nAAAA", c.align);
    EXPECT_EQ(l->getContentSize(), (Size{40, 40}));
    l->setPosition(50, 40);  // content box x 30-70, y 20-60; top line y 40-60
    screen.beginFrame(clear);
    l->visit(screen, DrawState{});
    screen.endFrame();
    EXPECT_EQ(screen.pixelAt(35, 52), c.left) << int(c.align);
    EXPECT_EQ(screen.pixelAt(66, 52), c.right) << int(c.align);
    // The first A of the long line covers x 31-39 whichever alignment is used, because that line
    // is as wide as the box.
    EXPECT_EQ(screen.pixelAt(35, 30), white) << "the long line fills the width";
  }
}

TEST_F(LabelTest, BrokenFontFilesFallBackWithOneWarning) {
  // The page picture exists beside the broken fonts, so a failure comes from the font text and not
  // from a missing picture.
  writeSolid("glyphs.png", 32, 32, 0xFFFFFFFF);
  const std::string good = kFont;
  // Each case breaks one thing: no file, no common line, a word where a number belongs, an
  // unclosed quote, a page that was not declared, and a width too large for a 32-bit integer.
  struct Case {
    const char* path;
    std::string text;  // empty: no file
  } cases[] = {
      {"nofile.fnt", ""},
      {"nocommon.fnt",
       "page id=0 file=\"glyphs.png\"\nchar id=65 x=0 y=0 width=8 height=8 "
       "xoffset=0 yoffset=0 xadvance=8\n"},
      {"badint.fnt", "common lineHeight=20\npage id=0 file=\"glyphs.png\"\nchar id=65 x=zero\n"},
      {"quote.fnt", "common lineHeight=20\npage id=0 file=\"glyphs.png\n"},
      {"page.fnt",
       "common lineHeight=20\npage id=0 file=\"glyphs.png\"\nchar id=65 x=0 y=0 "
       "width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=3\n"},
      {"huge.fnt",
       "common lineHeight=20\npage id=0 file=\"glyphs.png\"\nchar id=65 x=0 y=0 "
       "width=99999999999 height=8 xoffset=0 yoffset=0 xadvance=8\n"},
  };
  for (const auto& c : cases) {
    if (!c.text.empty()) writeFile(c.path, c.text);
    Ref<Label> a = Label::createWithBMFont(c.path, "Hi");
    // The second label asks for the same broken path, so a single warning shows that the failure
    // is remembered.
    Ref<Label> b = Label::createWithBMFont(c.path, "Hi");
    EXPECT_FALSE(a->usesBitmapFont()) << c.path;
    EXPECT_NE(a->getTexture(), nullptr) << c.path << ": drawn with the system font";
    EXPECT_EQ(warningsMentioning(c.path), 1) << c.path;
  }
  // The system font standing in is fine: no word about it.
  EXPECT_EQ(warnings.size(), std::size(cases)) << ::testing::PrintToString(warnings);
}

TEST_F(LabelTest, AFontDamagedPastItsHeaderIsNamedOnceAndReplaced) {
  // The tables are there, so the font opens; its advances and outlines are zeros.
  std::string bytes, error;
  ASSERT_TRUE(readWholeFile(kFallbackFontPath, bytes, error)) << error;
  // Reads a big-endian 32-bit number, the byte order of TrueType files. The casts through uint8_t
  // matter where char is signed: a byte of 0x80 would otherwise widen to 0xFFFFFF80 and spoil the
  // other bytes.
  const auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  };
  // A TrueType file holds its table count in bytes 4 and 5, followed from byte 12 by 16-byte
  // entries: tag, checksum, offset, length. The third entry thus starts at 12 + 16 * 2 = 44, with
  // its offset at 52 and its length at 56.
  const size_t tables = uint8_t(bytes[4]) << 8 | uint8_t(bytes[5]);
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = 12 + 16 * t;
    // Only the outlines and horizontal advances are wiped; the directory and the other tables stay
    // as they were.
    if (bytes.compare(entry, 4, "glyf") != 0 && bytes.compare(entry, 4, "hmtx") != 0) continue;
    // Zeroing in place keeps the file length, so the offsets of the untouched tables still hold.
    std::fill_n(bytes.begin() + be32(entry + 8), be32(entry + 12), '\0');
  }
  writeFile("fonts/Damaged.ttf", bytes);
  std::vector<Ref<Label>> labels;
  for (const char* text : {"Level 1", "Game Paused", "GAME OVER"}) {
    labels.push_back(Label::createWithTTF(text, "fonts/Damaged.ttf", 40));
    // Changing the text makes each label lay out again, so the damaged font is asked for six times
    // in all and may be named only once.
    labels.back()->setString(std::string(text) + "!");
  }
  EXPECT_EQ(warningsMentioning("fonts/Damaged.ttf"), 1) << ::testing::PrintToString(warnings);
  EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
  // The damaged file's own advances are all zero, so a positive width has to come from the
  // replacement font.
  for (const auto& l : labels) EXPECT_GT(l->getContentSize().width, 0) << l->getString();
}

TEST_F(LabelTest, TrueTypeLabelRendersOnChangeAndFallsBack) {
  Ref<Label> l = Label::createWithTTF("100% Done", "fonts/Missing Font.TTF", 32);
  // A second label with the same missing font must not add a second warning.
  Ref<Label> again = Label::createWithTTF("0%", "fonts/Missing Font.TTF", 32);
  EXPECT_EQ(warningsMentioning("fonts/Missing Font.TTF"), 1);
  ASSERT_NE(l->getTexture(), nullptr);
  const Size wide = l->getContentSize();
  EXPECT_GT(wide.width, 0);
  Texture* before = l->getTexture();
  l->setString("100% Done");
  // The texture pointer serves as the evidence here: a new render would have put another texture
  // in its place.
  EXPECT_EQ(l->getTexture(), before) << "same text: nothing is rendered again";
  l->setString("0%");
  EXPECT_LT(l->getContentSize().width, wide.width);
  l->setString("two\nlines");
  // Two lines must be clearly taller than one; the factor 1.5 leaves room for line spacing that is
  // not exactly double.
  EXPECT_GT(l->getContentSize().height, wide.height * 1.5f);
}

TEST_F(LabelTest, TrueTypeFromTheAssetFolder) {
  std::string bytes, error;
  ASSERT_TRUE(readWholeFile(kFallbackFontPath, bytes, error)) << error;
  // The fallback font's bytes are stored under an asset name, so the label can load a real font by
  // path. The absence of warnings shows that no fallback was needed.
  writeFile("fonts/Sans.ttf", bytes);
  Ref<Label> l = Label::createWithTTF("Level 1", "fonts/Sans.ttf", 40);
  EXPECT_GT(l->getContentSize().width, 0);
  EXPECT_TRUE(warnings.empty());
}

// A prepared text is taken by a later label of the same text, font, size and
// alignment, looking exactly as a fresh render; any difference renders anew.
TEST_F(LabelTest, PreparedTextIsTakenOnlyByItsTwin) {
  std::string bytes, error;
  ASSERT_TRUE(readWholeFile(kFallbackFontPath, bytes, error)) << error;
  writeFile("fonts/Prepared.ttf", bytes);
  // This label is made before anything is prepared, so its texture is an ordinary render to
  // measure the prepared one against.
  Ref<Label> fresh = Label::createWithTTF("Level 3", "fonts/Prepared.ttf", 60);
  Label::prepareTTF("Level 3", "fonts/Prepared.ttf", 60);
  Ref<Label> twin = Label::createWithTTF("Level 3", "fonts/Prepared.ttf", 60);
  ASSERT_NE(twin->getTexture(), nullptr);
  // A different texture with the same size shows that the twin took the prepared text instead of
  // the fresh label's texture.
  EXPECT_NE(twin->getTexture(), fresh->getTexture());
  EXPECT_EQ(twin->getContentSize().width, fresh->getContentSize().width);
  EXPECT_EQ(twin->getContentSize().height, fresh->getContentSize().height);
  // A further matching label shares the twin's texture. The temporary label dies at the end of the
  // statement, but the twin keeps the texture alive while the pointers are compared.
  EXPECT_EQ(Label::createWithTTF("Level 3", "fonts/Prepared.ttf", 60)->getTexture(),
            twin->getTexture());
  // Each of these differs from the prepared text in one respect: the string, the size, or the
  // alignment, where Left is passed in place of the default.
  for (Ref<Label> other :
       {Label::createWithTTF("Level 4", "fonts/Prepared.ttf", 60),
        Label::createWithTTF("Level 3", "fonts/Prepared.ttf", 61),
        Label::createWithTTF("Level 3", "fonts/Prepared.ttf", 60, TextHAlignment::Left)})
    EXPECT_NE(other->getTexture(), twin->getTexture()) << other->getString();
  twin->setString("Level 9");
  EXPECT_NE(twin->getTexture(), fresh->getTexture());
  EXPECT_GT(twin->getContentSize().width, 0);
}

// A renderer that draws nothing and makes a GPU copy in three pieces.
struct BandedRenderer final : Renderer {
  void beginFrame(Color4B) override {}
  void endFrame() override {}
  void drawQuad(const Texture*, const Vertex (&)[4], BlendMode) override {}
  void fillRect(const Rect&, Color4B) override {}
  bool prepareTexture(const Texture& texture) override {
    prepared.push_back(&texture);
    // False means the copy is not whole yet, so the caller has to call again with the same
    // texture. Counting the calls gives false, false, true for one text.
    return prepared.size() % 3 == 0;
  }
  std::vector<const Texture*> prepared;
};

// In a window, a prepared text's GPU copy is made whole when it is prepared,
// so that its first draw does not make it; a text already prepared is not sent
// again.
TEST_F(LabelTest, PreparedTextGetsItsWholeCopyFromTheRenderer) {
  std::string bytes, error;
  ASSERT_TRUE(readWholeFile(kFallbackFontPath, bytes, error)) << error;
  writeFile("fonts/Copied.ttf", bytes);
  BandedRenderer renderer;
  Director::get().setRenderer(&renderer);
  Label::prepareTTF("Game Paused", "fonts/Copied.ttf", 55);
  Label::prepareTTF("Game Paused", "fonts/Copied.ttf", 55);
  // The renderer is a local object, so the Director must let go of it before the test ends. Doing
  // so here also keeps the label made next from adding calls to the record.
  Director::get().setRenderer(nullptr);
  Ref<Label> twin = Label::createWithTTF("Game Paused", "fonts/Copied.ttf", 55);
  ASSERT_NE(twin->getTexture(), nullptr);
  // Three calls for one texture: the first preparation repeats until the copy is whole and the
  // second sends nothing. Sending it again would record six.
  const std::vector<const Texture*> expected(3, twin->getTexture());
  EXPECT_EQ(renderer.prepared, expected);
}

}  // namespace
}  // namespace eng::test

// Headless drawing: sprites land where the transform, flips and tint say, in
// y-up window coordinates; missing pictures show the checker.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/media/software_renderer.h"
#include "engine/media/sprite.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

// Only the blue channel is set, so the expected colours tell how much background comes through:
// red added to it reads (255, 0, 80), and red at opacity 128 leaves about 40 of the blue.
constexpr Color4B kClear{0, 0, 80, 255};

// Draws through the director into an in-memory window that tests probe with pixelAt; tests that
// need exact control of the quads call the renderer directly between beginFrame and endFrame
// instead.
class RenderTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    Director::get().setRenderer(&screen);
    Director::get().setClearColor(kClear);
  }
  // The director was given the address of a member, so it is cleared here, before the fixture and
  // its screen are destroyed.
  void TearDown() override {
    Director::get().setRenderer(nullptr);
    MediaTest::TearDown();
  }
  SoftwareRenderer screen{100, 80};
};

TEST_F(RenderTest, TintedFlippedScaledSpriteLandsWhereItShould) {
  // Texels are 0xRRGGBBAA, row by row from the top. The three zeros are fully transparent, so
  // their quadrants must show the clear colour whatever the tint.
  writePicture("corner.png", 2, 2, {0xFFFFFFFF, 0, 0, 0});  // white top-left texel
  struct Case {
    bool flipX, flipY;
    Vec2 lit;  // centre of the quadrant showing the white texel
  } cases[] = {
      {false, false, {40, 35}},
      {true, false, {60, 35}},
      {false, true, {40, 25}},
      {true, true, {60, 25}},
  };
  for (const auto& c : cases) {
    Ref<Sprite> s = Sprite::create("corner.png");
    s->setScale(10);
    s->setPosition(50, 30);  // covers x 40-60, y 20-40 with y up
    s->setColor({255, 0, 0});
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    scene->addChild(s.get());
    Director::get().drawFrame();
    for (Vec2 q : {Vec2{45, 35}, Vec2{55, 35}, Vec2{45, 25}, Vec2{55, 25}}) {
      // The probes are 10 apart and the comparison is strict. With lit at (40, 35), the probe (45,
      // 35) is 5 and 0 away and counts as lit; (55, 35) is 15 away in x, and (45, 25) is exactly
      // 10 away in y, so both are background.
      const bool lit = std::abs(q.x - c.lit.x) < 10 && std::abs(q.y - c.lit.y) < 10;
      EXPECT_EQ(screen.pixelAt(int(q.x), int(q.y)), (lit ? Color4B{255, 0, 0, 255} : kClear))
          << "flip " << c.flipX << c.flipY << " at " << q.x << "," << q.y;
    }
    // If y ran downwards, the sprite would cover y 40-60 in these coordinates and could reach this
    // point.
    EXPECT_EQ(screen.pixelAt(50, 45), kClear) << "nothing drawn above the sprite";
    // Each case needs an empty scene, or the previous sprite would show through the transparent
    // quadrants of the next.
    s->removeFromParent();
  }
}

// An opaque picture goes out without blending and mirrored ones from a
// mirrored copy; neither may change what shows: texels stay in place when
// mirrored and a faded opaque picture still lets the background through.
TEST_F(RenderTest, OpaquePicturesMirroredAndFadedShowAsBlendedOnesDo) {
  writePicture("opaque.png", 2, 2, {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF});
  struct Case {
    bool flipX;
    uint8_t opacity;
    // Mirroring swaps the red and green texels of the top row. At opacity 128 a full channel gives
    // 255 * 128 / 255 = 128, and the background's blue adds 80 * 127 / 255, about 40.
    Color4B topLeft;  // at (45, 35): the top-left quadrant of the sprite
  } cases[] = {
      {false, 255, {255, 0, 0, 255}},
      {true, 255, {0, 255, 0, 255}},
      {false, 128, {128, 0, 40, 255}},
      {true, 128, {0, 128, 40, 255}},
  };
  for (const auto& c : cases) {
    Ref<Sprite> s = Sprite::create("opaque.png");
    s->setScale(10);
    s->setPosition(50, 30);
    s->setFlippedX(c.flipX);
    s->setOpacity(c.opacity);
    scene->addChild(s.get());
    Director::get().drawFrame();
    const Color4B got = screen.pixelAt(45, 35);
    SCOPED_TRACE(::testing::Message() << "flip " << c.flipX << " opacity " << int(c.opacity));
    // A difference of 2 leaves room for rounding in the blend; alpha is not compared.
    EXPECT_NEAR(got.r, c.topLeft.r, 2);
    EXPECT_NEAR(got.g, c.topLeft.g, 2);
    EXPECT_NEAR(got.b, c.topLeft.b, 2);
    s->removeFromParent();
  }
}

// A large picture's copy made ahead goes in bands of rows; a draw before the
// last band finishes it, so the picture shows whole either way.
TEST_F(RenderTest, PicturesPreparedAheadInBandsShowWhole) {
  // A row takes 4096 bytes, so a 1 MB band holds roughly 250 rows and 600 rows need three calls to
  // prepareTexture.
  constexpr int kWide = 1024, kHigh = 600;  // 2.4 MB: three bands of 1 MB
  std::vector<uint32_t> rgba(size_t(kWide) * kHigh, 0xFF0000FF);
  std::fill(rgba.begin() + size_t(kWide) * 300, rgba.end(), 0x0000FFFF);
  writePicture("tall.png", kWide, kHigh, rgba);
  // Three calls finish the copy before the draw; one call leaves the last two bands for the draw
  // itself to complete.
  for (const int piecesAhead : {3, 1}) {
    Ref<Texture> texture = TextureCache::get().addImage("tall.png");
    int pieces = 0;
    bool whole = false;
    while (pieces < piecesAhead && !whole) {
      // Returns true once the whole picture is ready, and false while bands are still to be
      // copied.
      whole = screen.prepareTexture(*texture);
      ++pieces;
    }
    EXPECT_EQ(whole, piecesAhead == 3) << piecesAhead;
    Ref<Sprite> s = Sprite::createWithTexture(texture.get());
    // The sprite becomes 102.4 by 60 and covers y 10-70. The probe at y 55 reads about row 150, in
    // the first band; y 25 reads about row 450, which one call ahead has not reached, so a draw
    // that skipped the rest would fail there.
    s->setScale(0.1f);
    s->setPosition(50, 40);  // rows 0-299 above y 40, the rest below
    scene->addChild(s.get());
    Director::get().drawFrame();
    EXPECT_EQ(screen.pixelAt(50, 55), (Color4B{255, 0, 0, 255})) << piecesAhead;
    EXPECT_EQ(screen.pixelAt(50, 25), (Color4B{0, 0, 255, 255})) << piecesAhead;
    s->removeFromParent();
    // Without this the second round would get the same texture back, already prepared in full, and
    // would not test an unfinished copy.
    TextureCache::get().removeAllTextures();
  }
}

TEST_F(RenderTest, QuadsWhollyOffScreenAreNotIssued) {
  writeSolid("dot.png", 4, 4, 0xFFFFFFFF);
  // One position past each edge of the 100x80 window. The sprites are 4 wide, so the one at x -10
  // covers -12 to -8 and misses the window entirely.
  for (Vec2 at : {Vec2{-10, 40}, Vec2{110, 40}, Vec2{50, -10}, Vec2{50, 90}}) {
    Ref<Sprite> s = Sprite::create("dot.png");
    s->setPosition(at);
    scene->addChild(s.get());
  }
  Director::get().drawFrame();
  EXPECT_EQ(screen.getBatchCount(), 0) << "nothing of them shows";
  // Covers x -2 to 2, so a quad that is only partly outside must still be issued. The four hidden
  // sprites stay in the scene, and the count of 1 shows that they still add nothing.
  Ref<Sprite> edge = Sprite::create("dot.png");
  edge->setPosition(0, 40);  // half inside
  scene->addChild(edge.get());
  Director::get().drawFrame();
  EXPECT_EQ(screen.getBatchCount(), 1);
  EXPECT_EQ(screen.pixelAt(1, 40), (Color4B{255, 255, 255, 255}));
}

TEST_F(RenderTest, OpacityAdditiveBlendAndParentOpacity) {
  writeSolid("grey.png", 4, 4, 0x808080FF);
  Ref<Node> parent = Node::create();
  scene->addChild(parent.get());
  Ref<Sprite> a = Sprite::create("grey.png");
  a->setPosition(20, 20);
  a->setBlendAdditive(true);
  parent->addChild(a.get());
  Ref<Sprite> b = Sprite::create("grey.png");
  b->setPosition(20, 20);
  b->setBlendAdditive(true);
  parent->addChild(b.get());
  Director::get().drawFrame();
  Color4B sum = screen.pixelAt(20, 20);
  // 128 + 128 is 256, which must stop at 255 rather than wrap round to 0. Blue also starts from
  // the background's 80 and has to stop at the same limit.
  EXPECT_NEAR(sum.r, 255, 2) << "two greys add up";
  EXPECT_NEAR(sum.b, 255, 2);
  parent->setOpacity(0);
  Director::get().drawFrame();
  EXPECT_EQ(screen.pixelAt(20, 20), kClear) << "a transparent parent hides its children";
}

TEST_F(RenderTest, MissingPictureDrawsTheCheckerWithOneWarning) {
  Ref<Sprite> s = Sprite::create("images/nothere.png");
  // Never added to the scene: it only asks for the missing path a second time, so that the single
  // warning expected below means something.
  Ref<Sprite> again = Sprite::create("images/nothere.png");
  EXPECT_EQ(s->getContentSize(), (Size{64, 64}));
  s->setPosition(32, 32);  // covers the window's bottom-left 64x64
  scene->addChild(s.get());
  Director::get().drawFrame();
  // The checker's cells are 8 wide. With y up, (4, 60) is column 4, row 3 from the top, in the
  // first cell; x 12 falls in the next cell, which is black.
  EXPECT_EQ(screen.pixelAt(4, 60), (Color4B{255, 0, 255, 255})) << "top-left cell is magenta";
  EXPECT_EQ(screen.pixelAt(12, 60), (Color4B{0, 0, 0, 255}));
  EXPECT_EQ(warningsMentioning("images/nothere.png"), 1);
}

TEST_F(RenderTest, RotatedSheetFrameShowsUprightAndFlips) {
  // Sheet 2 wide, 3 tall holding a 3x2 frame turned a quarter clockwise: the
  // frame's top-left texel (white) is stored at the sheet's top-right.
  writePicture("turned.png", 2, 3, {0, 0xFFFFFFFF, 0, 0, 0, 0});
  // The rectangle gives the frame's upright size, 3x2, though it occupies 2x3 texels of the sheet.
  // Frame cell (column, row) is stored at sheet texel (1 - row, column), so cell (0, 0) comes from
  // (1, 0), the white one.
  Ref<SpriteFrame> f =
      SpriteFrame::create(TextureCache::get().addImage("turned.png"), {{0, 0}, {3, 2}}, true);
  struct Case {
    bool flipX, flipY;
    // Flips apply to the upright frame, not to the stored texels: flipping x moves the white cell
    // from column 0 to 2, and flipping y from row 0 to 1. Mixing up the axes would light another
    // cell.
    int litColumn, litRow;  // of the frame's 3x2 cells, from the top-left
  } cases[] = {{false, false, 0, 0}, {true, false, 2, 0}, {false, true, 0, 1}, {true, true, 2, 1}};
  for (const auto& c : cases) {
    Ref<Sprite> s = Sprite::createWithSpriteFrame(f.get());
    EXPECT_EQ(s->getContentSize(), (Size{3, 2}));
    s->setScale(10);
    s->setPosition(50, 40);  // covers x 35-65, y 30-50
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    scene->addChild(s.get());
    Director::get().drawFrame();
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 2; ++row) {
        const bool lit = col == c.litColumn && row == c.litRow;
        // Probes the centre of each 10x10 cell: columns at x 40, 50 and 60, rows at y 45 and 35
        // from the top down.
        EXPECT_EQ(screen.pixelAt(40 + 10 * col, 45 - 10 * row),
                  (lit ? Color4B{255, 255, 255, 255} : kClear))
            << "flip " << c.flipX << c.flipY << " cell " << col << "," << row;
      }
    s->removeFromParent();
  }
}

// The sprites are 8 wide and 1 apart, so they overlap heavily; overlap within one picture and
// blend does not split a batch, since quads keep their order inside it.
TEST_F(RenderTest, SpritesOfOneSheetGoOutInOneBatch) {
  writeSolid("sheet.png", 8, 8, 0xFFFFFFFF);
  for (int i = 0; i < 50; ++i) {
    Ref<Sprite> s = Sprite::create("sheet.png");
    s->setPosition(float(i), 10);
    scene->addChild(s.get());
  }
  Director::get().drawFrame();
  EXPECT_EQ(screen.getBatchCount(), 1);
}

// A quad may go back to an earlier batch with the same picture and blend only if it overlaps
// nothing in the batches it would jump over; otherwise it would end up beneath something drawn
// before it.
TEST_F(RenderTest, QuadsJoinAnEarlierBatchOfTheirPictureOnlyPastWhatTheyDoNotCover) {
  // Squares 20 wide (x - 10 to x + 10) at mid-height, in drawing order.
  writeSolid("red.png", 4, 4, 0xFF0000FF);
  writeSolid("blue.png", 4, 4, 0x0000FFFF);
  constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};
  struct Square {
    const char* picture;
    float x;
    bool additive;
  };
  struct Probe {
    int x;
    Color4B color;
  };
  struct Case {
    const char* name;
    std::vector<Square> squares;
    // In the first case red at 65 touches no blue and joins the first red batch. In the second,
    // red at 60 covers 50-70 and meets blue's 35-55, so it needs a third batch. In the third, blue
    // at 80 joins the earlier blue, then red at 85 meets its 70-90 and cannot go back.
    int batches;
    std::vector<Probe> probes;
  } cases[] = {
      {"apart: one batch a picture",
       {{"red.png", 15, false},
        {"blue.png", 40, false},
        {"red.png", 65, false},
        {"blue.png", 90, false}},
       2,
       {{15, kRed}, {40, kBlue}, {65, kRed}, {90, kBlue}}},
      {"overlapping: the later one stays on top",
       {{"red.png", 30, false}, {"blue.png", 45, false}, {"red.png", 60, false}},
       3,
       {{37, kBlue}, {52, kRed}}},
      {"the way back is blocked by the one it covers",
       {{"red.png", 15, false},
        {"blue.png", 45, false},
        {"blue.png", 80, false},
        {"red.png", 85, false}},
       3,
       {{15, kRed}, {45, kBlue}, {72, kBlue}, {83, kRed}}},
      {"another blend is another batch",
       {{"red.png", 15, false}, {"red.png", 45, true}, {"red.png", 75, false}},
       2,
       {{15, kRed}, {45, {255, 0, 80, 255}}, {75, kRed}}},
  };
  for (const auto& c : cases) {
    // Keeps the case's sprites at hand so that they can be taken out of the scene before the next
    // case counts its batches.
    std::vector<Ref<Sprite>> made;
    for (const Square& q : c.squares) {
      Ref<Sprite> s = Sprite::create(q.picture);
      s->setScale(5);
      s->setPosition(q.x, 40);
      s->setBlendAdditive(q.additive);
      scene->addChild(s.get());
      made.push_back(s);
    }
    Director::get().drawFrame();
    EXPECT_EQ(screen.getBatchCount(), c.batches) << c.name;
    for (const Probe& p : c.probes)
      EXPECT_EQ(screen.pixelAt(p.x, 40), p.color) << c.name << " at x " << p.x;
    for (auto& s : made) s->removeFromParent();
  }
}

TEST_F(RenderTest, QuadsAfterASolidRectangleAreDrawnOverIt) {
  writeSolid("red.png", 4, 4, 0xFF0000FF);
  Ref<Texture> red = TextureCache::get().addImage("red.png");
  // One quad from x to x + 20, y 30 to 50, corners going round from the bottom left. Window y runs
  // up while texture v runs down, so the bottom corners have v 1.
  auto square = [](float x) {
    const Color4B white{255, 255, 255, 255};
    return std::array<Vertex, 4>{{{{x, 30}, {0, 1}, white},
                                  {{x + 20, 30}, {1, 1}, white},
                                  {{x + 20, 50}, {1, 0}, white},
                                  {{x, 50}, {0, 0}, white}}};
  };
  screen.beginFrame(kClear);
  const auto first = square(10), second = square(50);
  screen.drawQuads(red.get(), first.data(), 1, BlendMode::Alpha);
  // Covers x 40-80 at full height. The second square, at 50-70, has the first one's picture, and
  // joining that earlier batch would put it under this rectangle.
  screen.fillRect({{40, 0}, {40, 80}}, {0, 255, 0, 255});
  screen.drawQuads(red.get(), second.data(), 1, BlendMode::Alpha);
  screen.endFrame();
  EXPECT_EQ(screen.pixelAt(20, 40), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(screen.pixelAt(60, 40), (Color4B{255, 0, 0, 255})) << "not hidden under the rectangle";
  // Right of the second square but inside the rectangle, which proves that the rectangle was
  // drawn.
  EXPECT_EQ(screen.pixelAt(75, 40), (Color4B{0, 255, 0, 255}));
}

TEST_F(RenderTest, APictureThatDiesWithQuadsWaitingIsDrawnFirst) {
  // Quads wait in their batch until the frame ends: a picture released in
  // between (a scene change) still shows, and later quads land over it.
  writeSolid("red.png", 4, 4, 0xFF0000FF);
  writeSolid("blue.png", 4, 4, 0x0000FFFF);
  const Color4B white{255, 255, 255, 255};
  auto square = [&](float x) {
    return std::array<Vertex, 4>{{{{x, 30}, {0, 1}, white},
                                  {{x + 20, 30}, {1, 1}, white},
                                  {{x + 20, 50}, {1, 0}, white},
                                  {{x, 50}, {0, 0}, white}}};
  };
  Ref<Texture> red = TextureCache::get().addImage("red.png");
  Ref<Texture> blue = TextureCache::get().addImage("blue.png");
  // They cover x 10-30, 30-50 and 20-40. The last overlaps both others, so x 25 tells whether it
  // was drawn after the red square.
  const auto left = square(10), middle = square(30), overlap = square(20);
  screen.beginFrame(kClear);
  screen.drawQuads(red.get(), left.data(), 1, BlendMode::Alpha);
  screen.drawQuads(blue.get(), middle.data(), 1, BlendMode::Alpha);
  // Drops the cache's hold on both pictures; the local Ref keeps blue alive for the quad still to
  // come.
  TextureCache::get().removeAllTextures();
  red = nullptr;  // its last holder: the picture dies here
  screen.drawQuads(blue.get(), overlap.data(), 1, BlendMode::Alpha);
  screen.endFrame();
  EXPECT_EQ(screen.pixelAt(15, 40), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(screen.pixelAt(25, 40), (Color4B{0, 0, 255, 255})) << "drawn after the dead one";
  EXPECT_EQ(screen.pixelAt(45, 40), (Color4B{0, 0, 255, 255}));
}

TEST_F(RenderTest, TurnedSpriteInsideABatchKeepsDrawingOrderAndItsOwnTint) {
  // Three tinted sprites of one picture: the middle one turned 45 degrees
  // cannot be a straight copy, so the batch mixes copies and geometry.
  writeSolid("white.png", 4, 4, 0xFFFFFFFF);
  const Color3B tints[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int i = 0; i < 3; ++i) {
    Ref<Sprite> s = Sprite::create("white.png");
    s->setScale(10);
    // The straight sprites cover x 10-50 and 50-90. The turned one is a diamond reaching 28.3 from
    // its centre (50, 40), so x 20 shows only the first, and (50, 64) lies above the straight
    // ones' top edge at y 60.
    s->setPosition(30.0f + 20 * i, 40);  // 40 wide: neighbours overlap by 20
    s->setRotation(i == 1 ? 45 : 0);
    s->setColor(tints[i]);
    scene->addChild(s.get());
  }
  Director::get().drawFrame();
  EXPECT_EQ(screen.getBatchCount(), 1);
  EXPECT_EQ(screen.pixelAt(20, 40), (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(screen.pixelAt(44, 40), (Color4B{0, 255, 0, 255}))
      << "the turned one is drawn over the first";
  EXPECT_EQ(screen.pixelAt(50, 64), (Color4B{0, 255, 0, 255})) << "its corner pokes out on top";
  EXPECT_EQ(screen.pixelAt(56, 40), (Color4B{0, 0, 255, 255})) << "the last is drawn over it";
}

TEST_F(RenderTest, FillRectIsYUpAndSavesAsPng) {
  screen.beginFrame(kClear);
  screen.fillRect({{10, 0}, {20, 10}}, {0, 255, 0, 255});
  screen.endFrame();
  EXPECT_EQ(screen.pixelAt(15, 5), (Color4B{0, 255, 0, 255}));
  EXPECT_EQ(screen.pixelAt(15, 75), kClear);
  // Asserted because a failed save would make addImage return the 64x64 placeholder, which has no
  // row 74 to read.
  ASSERT_TRUE(screen.savePng(root + "/shot.png"));
  Ref<Texture> shot = TextureCache::get().addImage("shot.png");
  // Texture rows count from the top and window y from the bottom, so y 5 in the 80-high window is
  // row 74 of the saved picture.
  EXPECT_EQ(shot->pixelAt(15, 79 - 5), (Color4B{0, 255, 0, 255}));
}

}  // namespace
}  // namespace eng::test

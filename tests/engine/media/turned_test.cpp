// Freely turned pictures on the window's software renderer, drawn as copies
// turned ahead: a turned, mirrored, shrunk or enlarged sprite covers the pixels its exact turned
// rectangle covers, each quarter of its picture where it belongs; the turned copies behind it keep
// their texels, stay within their budget and go with their picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/media/software_renderer.h"
#include "engine/media/sprite.h"
#include "engine/media/turned_copies.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

constexpr Color4B kClear{0, 0, 80, 255};
// The picture's quarters, 0xRRGGBBAA, top row first.
constexpr uint32_t kTopLeft = 0xFF0000FF, kTopRight = 0x00FF00FF, kBottomLeft = 0x0000FFFF,
                   kBottomRight = 0xFFFFFFFF;

Color4B colorOf(uint32_t rgba) {
  return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

class TurnedDrawTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    Director::get().setRenderer(&screen);
    Director::get().setClearColor(kClear);
    screen.setTurnedCopies(true);
    std::vector<uint32_t> quarters;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        quarters.push_back(y < 4 ? (x < 4 ? kTopLeft : kTopRight)
                                 : (x < 4 ? kBottomLeft : kBottomRight));
    writePicture("quarters.png", 8, 8, quarters);
  }
  void TearDown() override {
    Director::get().setRenderer(nullptr);
    MediaTest::TearDown();
  }
  SoftwareRenderer screen{120, 100};
};

TEST_F(TurnedDrawTest, TurnedSpriteCoversItsTurnedRectangleQuarterByQuarter) {
  struct Case {
    float degrees, scaleX, scaleY;
    bool flipped;
  } cases[] = {
      {30, 4, 4, false},        {100, 4, 4, false},
      {200, 5, 5, false},       {333, 3, 3, false},
      {30, 4, 4, true},         {247, 4.5f, 4.5f, true},
      {-70, 3.5f, 3.5f, false}, {1.5f, 4, 4, false},
      {60, 1.5f, 1.5f, false},  // shrunk below the picture's size
      {20, 8, 8, false},        // enlarged
      {45, 5, 3, false},        // scaled unevenly: left to the triangle filler
  };
  const float cx = 60, cy = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.degrees << " degrees, scale " << c.scaleX << "x"
                                      << c.scaleY << (c.flipped ? ", mirrored" : ""));
    scene->removeAllChildren();
    Ref<Sprite> s = Sprite::create("quarters.png");
    s->setPosition(cx, cy);
    s->setScaleX(c.scaleX);
    s->setScaleY(c.scaleY);
    s->setRotation(c.degrees);
    s->setFlippedX(c.flipped);
    scene->addChild(s.get());
    Director::get().drawFrame();
    // Each pixel's centre in the sprite's own frame (clockwise turn, y up),
    // in screen pixels from its middle; 2 pixels of slack at every edge.
    const float r = c.degrees * std::numbers::pi_v<float> / 180, cs = std::cos(r), sn = std::sin(r);
    const float halfW = 4 * c.scaleX, halfH = 4 * c.scaleY, slack = 2;
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 120; ++x) {
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        float lx = dx * cs - dy * sn;
        const float ly = dx * sn + dy * cs;
        if (c.flipped) lx = -lx;
        const float ax = std::fabs(lx), ay = std::fabs(ly);
        Color4B want;
        if (ax > halfW + slack || ay > halfH + slack)
          want = kClear;
        else if (ax > slack && ay > slack && ax < halfW - slack && ay < halfH - slack)
          want = colorOf(ly > 0 ? (lx < 0 ? kTopLeft : kTopRight)
                                : (lx < 0 ? kBottomLeft : kBottomRight));
        else
          continue;  // near an edge: either side will do
        if (screen.pixelAt(x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A w x h picture whose every texel differs.
Ref<Texture> makePicture(int w, int h) {
  std::vector<uint8_t> rgba;
  for (int i = 0; i < w * h; ++i)
    for (uint8_t v : {uint8_t(17 * i), uint8_t(255 - 5 * i), uint8_t(40 + 3 * i), uint8_t(255)})
      rgba.push_back(v);
  return Texture::create(w, h, std::move(rgba));
}

uint32_t argbAt(const Texture& t, int x, int y) {
  const Color4B c = t.pixelAt(x, y);
  return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

TEST(TurnedSampling, NoTurnAndQuarterTurnsKeepEveryTexel) {
  Ref<Texture> picture = makePicture(7, 5);
  const SDL_Rect src{1, 1, 4, 3};
  constexpr int kQuarter = TurnedCopies::kTurns / 4;
  struct Case {
    int turn;
    bool mirrored;
    int wide, high;
    // The texel (in src) the output pixel x, y shows.
    int (*u)(int x, int y);
    int (*v)(int x, int y);
  } cases[] = {
      {0, false, 4, 3, [](int x, int) { return x; }, [](int, int y) { return y; }},
      {0, true, 4, 3, [](int x, int) { return 3 - x; }, [](int, int y) { return y; }},
      // A quarter clockwise on screen: the top row becomes the right column.
      {kQuarter, false, 3, 4, [](int, int y) { return y; }, [](int x, int) { return 2 - x; }},
      {2 * kQuarter, false, 4, 3, [](int x, int) { return 3 - x; },
       [](int, int y) { return 2 - y; }},
      {3 * kQuarter, false, 3, 4, [](int, int y) { return 3 - y; }, [](int x, int) { return x; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "turn " << c.turn << (c.mirrored ? " mirrored" : ""));
    std::vector<uint32_t> out(size_t(c.wide * c.high), 1);
    sampleTurned(*picture, src, c.mirrored, c.turn, 1, c.wide, c.high, out.data(), c.wide);
    for (int y = 0; y < c.high; ++y)
      for (int x = 0; x < c.wide; ++x)
        EXPECT_EQ(out[size_t(y * c.wide + x)],
                  argbAt(*picture, src.x + c.u(x, y), src.y + c.v(x, y)))
            << "at " << x << "," << y;
  }
}

class TurnedCopiesTest : public ::testing::Test {
 protected:
  TurnedCopy* find(TurnedCopies& copies, int turn, const Texture* pic = nullptr) {
    return copies.find(screen.getSdlRenderer(), pic ? *pic : *picture, {0, 0, 8, 8}, false, turn);
  }
  SoftwareRenderer screen{64, 64};
  Ref<Texture> picture = makePicture(8, 8);
};

TEST_F(TurnedCopiesTest, MadeOnceKeptWhileDrawnDroppedWithTheirPictureOrWhenUnused) {
  TurnedCopies copies;
  Ref<Texture> other = makePicture(8, 8);
  TurnedCopy* eighth = find(copies, TurnedCopies::kTurns / 8);
  ASSERT_NE(eighth, nullptr);
  EXPECT_EQ(eighth->wide, 12) << "8 texels turned 45 degrees span 11.3 pixels";
  EXPECT_EQ(eighth->high, 12);
  EXPECT_EQ(find(copies, TurnedCopies::kTurns / 8), eighth) << "the same copy again";
  ASSERT_NE(find(copies, 0), nullptr);
  ASSERT_NE(find(copies, 3, other.get()), nullptr);
  EXPECT_EQ(copies.getCount(), 3u);
  copies.forget(picture->getId());
  EXPECT_EQ(copies.getCount(), 1u) << "the other picture's copy stays";
  for (uint64_t i = 0; i <= TurnedCopies::kKeepFrames; ++i) copies.endFrame();
  EXPECT_EQ(copies.getCount(), 0u) << "not drawn for kKeepFrames frames";
  EXPECT_EQ(copies.getBytes(), 0u);
}

TEST_F(TurnedCopiesTest, StaysWithinItsBudget) {
  TurnedCopies copies(12 * 12 * 4 + 8 * 8 * 4);
  EXPECT_NE(find(copies, TurnedCopies::kTurns / 8), nullptr);
  EXPECT_NE(find(copies, 0), nullptr);
  EXPECT_EQ(find(copies, 1), nullptr) << "would pass the budget: drawn as geometry";
  EXPECT_EQ(copies.getBytes(), size_t(12 * 12 * 4 + 8 * 8 * 4));
}

}  // namespace
}  // namespace eng::test

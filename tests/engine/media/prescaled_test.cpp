// Pictures scaled ahead of time for the software renderer: the sampling is
// SDL's own, a copy is made once a size holds (or at once when SDL would scale
// the whole picture anyway), dropped when unused, when its picture dies or
// beyond the budget, and the screen shows the same pixels with or without.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/media/prescaled_copies.h"
#include "engine/media/software_renderer.h"
#include "engine/media/sprite.h"
#include "engine/media/texture.h"
#include "media_fixture.h"

namespace eng::test {
namespace {

// A w x h picture whose every texel differs; alpha only 0 or 255, so blending
// rounds alike in every SDL blitter.
Ref<Texture> makePicture(int w, int h) {
  // Texels are numbered row by row and the channel values wrap at 256, so red for texel 16 is 272
  // - 256 = 16. In a picture 7 wide, the transparent texels fall in column 3 of each row.
  std::vector<uint8_t> rgba;
  for (int i = 0; i < w * h; ++i)
    for (uint8_t v : {uint8_t(17 * i), uint8_t(255 - 5 * i), uint8_t(40 + 3 * i),
                      uint8_t(i % 7 == 3 ? 0 : 255)})
      rgba.push_back(v);
  return Texture::create(w, h, std::move(rgba));
}

// What SDL's own nearest scaling makes of the picture's `src` texels.
std::vector<uint32_t> sdlScaled(const Texture& picture, bool mirrored, SDL_Rect src, int wide,
                                int high) {
  const int w = picture.getPixelsWide(), h = picture.getPixelsHigh();
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The mirrored picture is built by reading the columns backwards: with width 7, x 0 reads
      // column 6. The source rectangle therefore counts in the mirrored picture.
      const Color4B c = picture.pixelAt(mirrored ? w - 1 - x : x, y);
      // The pitch is given in bytes and may include padding, so a row begins at y * pitch / 4
      // pixels and not at y * w.
      static_cast<uint32_t*>(from->pixels)[y * (from->pitch / 4) + x] =
          uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  // Blending is off so that texels are copied as they are, alpha included; otherwise transparent
  // ones would leave the target untouched.
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, wide, high, 32, SDL_PIXELFORMAT_ARGB8888);
  // A null target rectangle stretches the source over the whole surface.
  SDL_BlitScaled(from, &src, to, nullptr);
  std::vector<uint32_t> out(size_t(wide) * size_t(high));
  for (int y = 0; y < high; ++y)
    for (int x = 0; x < wide; ++x)
      out[size_t(y * wide + x)] = static_cast<uint32_t*>(to->pixels)[y * (to->pitch / 4) + x];
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  return out;
}

TEST(PrescaledSampling, TakesTheTexelsSdlScalingTakes) {
  Ref<Texture> picture = makePicture(7, 5);
  struct Case {
    SDL_Rect src;
    int wide, high;
  } cases[] = {
      {{0, 0, 7, 5}, 7, 5},    // the size it has: a plain conversion
      {{0, 0, 7, 5}, 3, 2},    // shrunk
      {{0, 0, 7, 5}, 23, 17},  // enlarged by a fraction
      {{1, 1, 4, 3}, 13, 7},   // part of the picture (a sheet frame)
      {{2, 0, 5, 5}, 5, 12},   // stretched one way only
      {{6, 4, 1, 1}, 9, 9},    // one texel
  };
  // Each case runs plain and mirrored, and the result must match SDL bit for bit, as even one
  // texel chosen differently would show on screen.
  for (bool mirrored : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "src " << c.src.x << "," << c.src.y << " " << c.src.w << "x" << c.src.h
                   << " to " << c.wide << "x" << c.high << (mirrored ? " mirrored" : ""));
      // The buffer is packed with no gap between rows, so its row length is simply the width.
      std::vector<uint32_t> ours(size_t(c.wide) * size_t(c.high));
      samplePicture(*picture, mirrored, c.src, c.wide, c.high, ours.data(), c.wide);
      EXPECT_EQ(ours, sdlScaled(*picture, mirrored, c.src, c.wide, c.high));
    }
}

class PrescaledCopiesTest : public ::testing::Test {
 protected:
  // Asks for the whole 7 x 5 picture, unmirrored, at the given size. The colour modifiers must be
  // handed back even when there is no copy and the result is null.
  SDL_Texture* find(PrescaledCopies& copies, int wide, int high, bool wholeAnyway = false,
                    const Texture* pic = nullptr) {
    TextureMods* mods = nullptr;
    SDL_Texture* t = copies.find(screen.getSdlRenderer(), pic ? *pic : *picture, false,
                                 {0, 0, 7, 5}, wide, high, wholeAnyway, mods);
    EXPECT_NE(mods, nullptr);
    return t;
  }
  // Members are destroyed in reverse order, so the picture goes before the screen. A cache local
  // to a test goes before both, while the SDL renderer that owns its textures still exists.
  SoftwareRenderer screen{64, 64};
  Ref<Texture> picture = makePicture(7, 5);
};

TEST_F(PrescaledCopiesTest, MadeOnceASizeHoldsDroppedWhenUnused) {
  PrescaledCopies copies;
  EXPECT_EQ(find(copies, 14, 10), nullptr) << "first sight: scaled as drawn";
  EXPECT_EQ(find(copies, 14, 10), nullptr) << "drawn twice in one frame is not a held size";
  copies.endFrame();
  SDL_Texture* made = find(copies, 14, 10);
  ASSERT_NE(made, nullptr) << "drawn again the next frame";
  int w = 0, h = 0;
  SDL_QueryTexture(made, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 14);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(copies.getCount(), 1u);
  // A copy takes four bytes a pixel: 14 * 10 * 4 = 560.
  EXPECT_EQ(copies.getBytes(), 14u * 10 * 4);
  copies.endFrame();
  EXPECT_EQ(find(copies, 14, 10), made) << "kept";
  EXPECT_EQ(find(copies, 15, 10), nullptr) << "a new size starts over";

  // The copy was last drawn in the current frame. It survives kKeepFrames frame ends without being
  // drawn and is dropped by the one after them.
  for (uint64_t i = 0; i < PrescaledCopies::kKeepFrames; ++i) copies.endFrame();
  EXPECT_EQ(copies.getCount(), 1u) << "drawn kKeepFrames frames ago: still kept";
  copies.endFrame();
  EXPECT_EQ(copies.getCount(), 0u);
  EXPECT_EQ(copies.getBytes(), 0u);
  EXPECT_EQ(find(copies, 14, 10), nullptr) << "gone: first sight again";
}

TEST_F(PrescaledCopiesTest, MadeAtOnceWhenSdlWouldScaleTheWholePictureAnyway) {
  PrescaledCopies copies;
  // With the last argument true there is no waiting for a second frame: the copy comes back on
  // first sight.
  EXPECT_NE(find(copies, 30, 20, true), nullptr);
  EXPECT_EQ(copies.getCount(), 1u);
}

TEST_F(PrescaledCopiesTest, ADeadPictureLosesItsCopiesOthersKeepTheirs) {
  PrescaledCopies copies;
  Ref<Texture> other = makePicture(7, 5);
  find(copies, 14, 10, true);
  find(copies, 21, 15, true);
  // The second picture has equal pixels and the same size on screen, so only its identity keeps
  // its copy apart from the first picture's.
  find(copies, 14, 10, true, other.get());
  copies.forget(picture->getId());
  EXPECT_EQ(copies.getCount(), 1u);
  // Two of the three copies go, and the byte count must go down with them to the 560 of the one
  // left.
  EXPECT_EQ(copies.getBytes(), 14u * 10 * 4);
  copies.clear();
  EXPECT_EQ(copies.getCount(), 0u);
  EXPECT_EQ(copies.getBytes(), 0u);
}

TEST_F(PrescaledCopiesTest, StaysWithinItsBudget) {
  // The budget is 1600 bytes, exactly one 20 x 20 copy. With 560 in use, adding it would make
  // 2160, so it is refused and the existing copy is not pushed out for it.
  PrescaledCopies copies(20 * 20 * 4);
  EXPECT_NE(find(copies, 14, 10, true), nullptr);
  EXPECT_EQ(find(copies, 20, 20, true), nullptr) << "would pass the budget: scaled as drawn";
  EXPECT_EQ(copies.getBytes(), 14u * 10 * 4);
  // The loop runs kKeepFrames + 1 times, one frame end more than an unused copy survives. After
  // that the 20 x 20 copy fills the budget exactly, which is allowed.
  for (uint64_t i = 0; i <= PrescaledCopies::kKeepFrames; ++i) copies.endFrame();
  EXPECT_NE(find(copies, 20, 20, true), nullptr) << "the unused copy is gone: room for this one";
}

// The whole software screen, row by row.
std::vector<Color4B> grab(const SoftwareRenderer& screen) {
  std::vector<Color4B> px;
  for (int y = 0; y < screen.getHeight(); ++y)
    for (int x = 0; x < screen.getWidth(); ++x) px.push_back(screen.pixelAt(x, y));
  return px;
}

class PrescaledScreenTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // Set after the base SetUp, which resets the Director, so that the reset cannot disturb these
    // settings.
    Director::get().setRenderer(&screen);
    Director::get().setClearColor({0, 0, 80, 255});
  }
  void TearDown() override {
    // The screen is detached before the base class resets and steps the Director, so that clean-up
    // does not involve it.
    Director::get().setRenderer(nullptr);
    MediaTest::TearDown();
  }
  SoftwareRenderer screen{100, 80};
};

// Drawn as SDL scales it on the first frame and from the scaled copy after:
// every pixel of the screen the same, off the edge too.
TEST_F(PrescaledScreenTest, ScaledCopiesShowWhatScaledDrawingShowed) {
  Ref<Texture> picture = makePicture(7, 5);
  struct Case {
    const char* what;
    Vec2 at;
    float scale;
    bool flipX, additive;
    Color3B tint;
    uint8_t opacity;
  } cases[] = {
      {"enlarged", {50, 40}, 3.3f, false, false, {255, 255, 255}, 255},
      {"shrunk", {50, 40}, 0.6f, false, false, {255, 255, 255}, 255},
      {"mirrored", {50, 40}, 2.7f, true, false, {255, 255, 255}, 255},
      {"tinted and faded", {50, 40}, 3.1f, false, false, {200, 90, 30}, 140},
      {"glowing", {50, 40}, 2.2f, true, true, {255, 128, 255}, 200},
      {"over the left edge", {4, 40}, 4.4f, false, false, {255, 255, 255}, 255},
      {"over the corner, mirrored", {96, 76}, 5.2f, true, false, {255, 255, 255}, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Sprite> s = Sprite::createWithTexture(picture.get());
    s->setPosition(c.at);
    s->setScale(c.scale);
    s->setFlippedX(c.flipX);
    s->setBlendAdditive(c.additive);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    scene->addChild(s.get());
    Director::get().drawFrame();
    // A size must be seen in two frames before a copy is made on its account, so this first frame
    // is the reference that frames 2 and 3 are compared with.
    const std::vector<Color4B> first = grab(screen);
    for (int frame = 0; frame < 2; ++frame) {
      Director::get().drawFrame();
      EXPECT_EQ(grab(screen), first) << "frame " << frame + 2;
    }
    // Without this check the test would also pass if no copy were ever made and each frame were
    // scaled afresh.
    EXPECT_GE(screen.getPrescaledCount(), 1u);
    s->removeFromParent();
  }
}

TEST_F(PrescaledScreenTest, APictureThatDiesTakesItsCopiesAlong) {
  Ref<Texture> picture = makePicture(7, 5);
  Ref<Sprite> s = Sprite::createWithTexture(picture.get());
  s->setPosition(50, 40);
  s->setScale(3.3f);
  scene->addChild(s.get());
  Director::get().drawFrame();
  // The second frame at the same size is the one that makes the copy.
  Director::get().drawFrame();
  ASSERT_EQ(screen.getPrescaledCount(), 1u);
  s->removeFromParent();
  s = nullptr;
  // The scene, the sprite and this variable each keep the picture alive, directly or through one
  // another, so all three let go. No frame is drawn afterwards: the copy must vanish with the
  // picture, not through age.
  picture = nullptr;
  EXPECT_EQ(screen.getPrescaledCount(), 0u);
}

TEST_F(PrescaledScreenTest, FullyTransparentQuadsAreNotIssued) {
  // The picture is a temporary here; the sprite's own reference keeps it alive.
  Ref<Sprite> s = Sprite::createWithTexture(makePicture(7, 5).get());
  s->setPosition(50, 40);
  s->setOpacity(0);
  scene->addChild(s.get());
  Director::get().drawFrame();
  // An unchanged screen alone would not prove the point, since a transparent quad leaves no trace;
  // the batch count shows that nothing was sent.
  EXPECT_EQ(screen.getBatchCount(), 0);
  EXPECT_EQ(grab(screen), std::vector<Color4B>(100 * 80, Color4B{0, 0, 80, 255}));
}

}  // namespace
}  // namespace eng::test

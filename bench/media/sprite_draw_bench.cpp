// sprite_draw_bench.cpp: one frame of 2,000 sprites cut from one sheet, drawn
// through our scene graph into the headless 1280x720 back end, and side by
// side the same copies issued straight to a software SDL_Renderer on an SDL
// surface. Both draw the same frames at the same places from the same pixels,
// so the difference is what our layer costs per sprite.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/media/software_renderer.h"
#include "engine/media/sprite.h"

namespace {

constexpr int kWide = 1280, kHigh = 720;
constexpr int kSprites = 2000;
constexpr int kSheet = 256, kFrame = 32, kFramesPerRow = kSheet / kFrame;

// A sheet of 64 frames, each a coloured disc on transparency, so blending
// does real work at the edges.
std::vector<uint8_t> sheetPixels() {
  std::vector<uint8_t> px(size_t(kSheet) * kSheet * 4);
  for (int y = 0; y < kSheet; ++y)
    for (int x = 0; x < kSheet; ++x) {
      const int fx = x % kFrame - kFrame / 2, fy = y % kFrame - kFrame / 2;
      uint8_t* p = &px[(size_t(y) * kSheet + x) * 4];
      p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = uint8_t(x ^ y);
      p[3] = fx * fx + fy * fy < (kFrame / 2) * (kFrame / 2) ? 255 : 0;
    }
  return px;
}

SDL_Rect frameRect(int i) {
  const int f = i % (kFramesPerRow * kFramesPerRow);
  return {f % kFramesPerRow * kFrame, f / kFramesPerRow * kFrame, kFrame, kFrame};
}

// Top-left corner of sprite i on screen, y down, spread over the window.
SDL_Point spotOf(int i) {
  return {(i * 97) % (kWide - kFrame), (i * 53 + i / 24) % (kHigh - kFrame)};
}

// 2,000 sprite nodes of the sheet in a running scene, drawn by the director.
class OurScene {
 public:
  OurScene() : screen_(kWide, kHigh) {
    eng::Director& director = eng::Director::get();
    director.reset();
    director.setRenderer(&screen_);
    scene_ = eng::Scene::create();
    director.runWithScene(scene_.get());
    auto sheet = eng::Texture::create(kSheet, kSheet, sheetPixels(), "bench sheet");
    for (int i = 0; i < kSprites; ++i) {
      const SDL_Rect r = frameRect(i);
      auto frame =
          eng::SpriteFrame::create(sheet, {{float(r.x), float(r.y)}, {float(r.w), float(r.h)}});
      auto s = eng::Sprite::createWithSpriteFrame(frame.get());
      const SDL_Point p = spotOf(i);  // centre anchor, y up
      s->setPosition(float(p.x + kFrame / 2), float(kHigh - p.y - kFrame / 2));
      scene_->addChild(s.get());
    }
  }
  ~OurScene() {
    eng::Director::get().setRenderer(nullptr);
    eng::Director::get().reset();
  }
  void drawFrame() { eng::Director::get().drawFrame(); }
  int batches() const { return screen_.getBatchCount(); }

 private:
  eng::SoftwareRenderer screen_;
  eng::Ref<eng::Scene> scene_;
};

// The same copies issued straight to a software renderer on a surface.
class PlainSdlScene {
 public:
  PlainSdlScene() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWide, kHigh, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    sheet_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSheet,
                               kSheet);
    const std::vector<uint8_t> px = sheetPixels();
    SDL_UpdateTexture(sheet_, nullptr, px.data(), kSheet * 4);
    SDL_SetTextureBlendMode(sheet_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet_, SDL_ScaleModeNearest);
    for (int i = 0; i < kSprites; ++i) {
      src_[i] = frameRect(i);
      const SDL_Point p = spotOf(i);
      dst_[i] = {float(p.x), float(p.y), float(kFrame), float(kFrame)};
    }
  }
  ~PlainSdlScene() {
    SDL_DestroyTexture(sheet_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void drawFrame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (int i = 0; i < kSprites; ++i) SDL_RenderCopyF(renderer_, sheet_, &src_[i], &dst_[i]);
    SDL_RenderFlush(renderer_);
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  SDL_Texture* sheet_;
  SDL_Rect src_[kSprites];
  SDL_FRect dst_[kSprites];
};

void BM_SpritesThroughOurLayer(benchmark::State& state) {
  OurScene ours;
  for (auto _ : state) ours.drawFrame();
  state.SetItemsProcessed(state.iterations() * kSprites);
  state.counters["batches"] = ours.batches();
}
BENCHMARK(BM_SpritesThroughOurLayer)->Unit(benchmark::kMillisecond);

void BM_SpritesStraightToSdl(benchmark::State& state) {
  auto plain = std::make_unique<PlainSdlScene>();
  for (auto _ : state) plain->drawFrame();
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpritesStraightToSdl)->Unit(benchmark::kMillisecond);

// Both frames in turn in every iteration, each timed on its own, so load from
// the rest of the machine weighs on both alike. "ours/sdl" is our sprites per
// second over the baseline's (the goal is at least 0.9).
void BM_SpritesOursAgainstSdl(benchmark::State& state) {
  OurScene ours;
  auto plain = std::make_unique<PlainSdlScene>();
  ours.drawFrame();  // first use makes the GPU-side copy of the sheet
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, plainTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours.drawFrame();
    const auto t1 = Clock::now();
    plain->drawFrame();
    oursTime += t1 - t0;
    plainTime += Clock::now() - t1;
  }
  const double n = double(state.iterations());
  state.counters["ours ms"] = std::chrono::duration<double, std::milli>(oursTime).count() / n;
  state.counters["sdl ms"] = std::chrono::duration<double, std::milli>(plainTime).count() / n;
  state.counters["ours/sdl"] = double(plainTime.count()) / double(oursTime.count());
}
BENCHMARK(BM_SpritesOursAgainstSdl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// turned_copies.cpp: turning texels by nearest sampling, and the copies' cache.
#include "engine/media/turned_copies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/media/texture.h"

namespace eng {

namespace {

// Keeps a cache of picture parts already turned to a fixed set of angles, each in its own SDL
// texture. A lookup by picture id, rectangle, mirroring, turn and zoom either returns the stored
// copy or sizes, samples and uploads a new one within a byte budget. Lookups stamp entries with
// the current frame, and endFrame ages them out, so it has to run once a frame. The count and byte
// total cover just the entries that have a texture.
uint32_t argb(const uint8_t* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}

float turnRadians(int turn) {
  return float(turn) * (2 * std::numbers::pi_v<float> / float(TurnedCopies::kTurns));
}

// The bounds of w x h texels turned by `turn` steps, whole pixels.
void turnedSize(int w, int h, int turn, int& wide, int& high) {
  // Absolute values make the bounds the same in all four quadrants. For 10 x 4 texels at turn 32,
  // a quarter turn, c is nearly 0 and s is 1, giving 4 x 10.
  const float a = turnRadians(turn), c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  constexpr float kSlack = 1e-3f;  // a quarter turn's bounds stay the texels' own
  wide = std::max(1, int(std::ceil(float(w) * c + float(h) * s - kSlack)));
  high = std::max(1, int(std::ceil(float(w) * s + float(h) * c - kSlack)));
}

}  // namespace

void sampleTurned(const Texture& picture, const SDL_Rect& src, bool mirrored, int turn, int zoom,
                  int wide, int high, uint32_t* out, int pitchWords) {
  // Dividing by zoom here turns steps in output pixels into steps in texels.
  const float a = turnRadians(turn), c = std::cos(a) / float(zoom), s = std::sin(a) / float(zoom);
  const int pitch = picture.getPixelsWide();
  const uint8_t* pixels = picture.getPixels();
  const float halfW = float(src.w) * 0.5f, halfH = float(src.h) * 0.5f;
  for (int y = 0; y < high; ++y, out += pitchWords) {
    const float dy = float(y) + 0.5f - float(high) * 0.5f;
    for (int x = 0; x < wide; ++x) {
      // Screen y runs down, so a clockwise turn takes u along (cos, sin).
      const float dx = float(x) + 0.5f - float(wide) * 0.5f;
      // Works backwards from each output pixel to its source texel, so the result has no holes.
      // For 2 x 1 texels at a quarter turn into 1 x 2 pixels, the top pixel has dy = -0.5 and u =
      // 0.5, the left texel; the bottom one has u = 1.5, the right texel.
      const float u = dx * c + dy * s + halfW, v = -dx * s + dy * c + halfH;
      const int iu = int(std::floor(u)), iv = int(std::floor(v));
      if (iu < 0 || iv < 0 || iu >= src.w || iv >= src.h) {
        out[x] = 0;
        continue;
      }
      const int column = src.x + (mirrored ? src.w - 1 - iu : iu);
      out[x] = argb(pixels + (size_t(src.y + iv) * size_t(pitch) + size_t(column)) * 4);
    }
  }
}

int TurnedCopies::zoomFor(const SDL_Rect& src, float scale) {
  int zoom = 1;
  // With scale 3, a 16-texel side goes 1, 2, 4 and stops; a 40-texel side stops at 2, as 160 would
  // pass 128. A side over 64 stays at 1, even when it is already longer than the limit.
  while (zoom < kMostZoom && float(zoom) < scale &&
         std::max(src.w, src.h) * zoom * 2 <= kMostTexels)
    zoom *= 2;
  return zoom;
}

size_t TurnedCopies::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
  for (int v : {k.x, k.y, k.w, k.h, k.turn, k.zoom, int(k.mirrored)})
    h = (h ^ uint32_t(v)) * 0x100000001B3ull;
  return size_t(h ^ (h >> 29));
}

TurnedCopy* TurnedCopies::find(SDL_Renderer* r, const Texture& picture, const SDL_Rect& src,
                               bool mirrored, int turn, int zoom) {
  auto [it, fresh] =
      copies_.try_emplace(Key{picture.getId(), src.x, src.y, src.w, src.h, turn, zoom, mirrored});
  TurnedCopy& c = it->second;
  c.lastFrame = frame_;
  // An entry without a texture is a remembered failure, and it is not tried again while lookups
  // keep refreshing its frame.
  if (!fresh) return c.texture ? &c : nullptr;
  turnedSize(src.w * zoom, src.h * zoom, turn, c.wide, c.high);
  const size_t bytes = size_t(c.wide) * size_t(c.high) * 4;
  if (bytes_ + bytes > budget_) return nullptr;  // stays unmade until dropped
  c.texture =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, c.wide, c.high);
  void* pixels = nullptr;
  int pitchBytes = 0;
  if (!c.texture || SDL_LockTexture(c.texture, nullptr, &pixels, &pitchBytes) != 0) {
    warnLog("cannot make a turned copy of \"%s\": %s", picture.getKey().c_str(), SDL_GetError());
    // The totals have not been raised yet, so drop, which leaves them alone, is enough here.
    drop(c);
    return nullptr;
  }
  sampleTurned(picture, src, mirrored, turn, zoom, c.wide, c.high, static_cast<uint32_t*>(pixels),
               pitchBytes / 4);
  SDL_UnlockTexture(c.texture);
  SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
  bytes_ += bytes;
  ++made_;
  return &c;
}

void TurnedCopies::drop(TurnedCopy& c) {
  if (!c.texture) return;
  SDL_DestroyTexture(c.texture);
  c.texture = nullptr;
}

template <typename Pick>
void TurnedCopies::dropIf(Pick gone) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (!gone(it->first, it->second)) {
      ++it;
      continue;
    }
    if (it->second.texture) {
      // The totals must come down before drop clears the pointer that shows this entry was
      // counted.
      bytes_ -= size_t(it->second.wide) * size_t(it->second.high) * 4;
      --made_;
    }
    drop(it->second);
    it = copies_.erase(it);
  }
}

void TurnedCopies::endFrame() {
  ++frame_;
  // A copy last drawn in frame 10 goes at the end of frame 310, after 300 frames undrawn.
  dropIf([&](const Key&, const TurnedCopy& c) { return frame_ - c.lastFrame > kKeepFrames; });
}

void TurnedCopies::forget(uint64_t textureId) {
  dropIf([&](const Key& k, const TurnedCopy&) { return k.texture == textureId; });
}

void TurnedCopies::clear() {
  dropIf([](const Key&, const TurnedCopy&) { return true; });
}

void TurnedCopies::abandon() {
  copies_.clear();
  // Bypassing dropIf means the totals must be zeroed by hand. The destructor's clear() then finds
  // no stale handle to destroy.
  made_ = bytes_ = 0;
}

}  // namespace eng

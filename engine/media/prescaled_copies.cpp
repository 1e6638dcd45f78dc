// prescaled_copies.cpp: nearest sampling as SDL does it, and the copies' cache.
#include "engine/media/prescaled_copies.h"

#include <cstring>

#include "engine/core/log.h"
#include "engine/media/texture.h"

namespace eng {

namespace {

// Samples RGBA pictures into ARGB textures and caches them by picture, texels, size and mirroring.
// find records a key on first sight and makes its texture on a later frame, or at once when told
// to. It compares against the counter that endFrame advances, so endFrame has to run once per
// frame. The byte and copy totals cover only entries with a texture; drop lowers them, and abandon
// alone bypasses it and zeroes them.
uint32_t argb(const uint8_t* p) {
  return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}

// SDL's nearest scaling: 16.16 fixed-point steps of src / dst, starting half a
// step in, the texel under each position taken.
struct Steps {
  uint32_t inc, pos;
  // For 4 texels to 2 pixels, inc is 131072 and pos 65536, giving texels 1 and 3; 2 to 4 gives 0,
  // 0, 1, 1. Widening to 64 bits keeps the shift from overflowing.
  Steps(int from, int to) : inc(uint32_t((int64_t(from) << 16) / to)), pos(inc / 2) {}
  int next() {
    const int at = int(pos >> 16);
    pos += inc;
    return at;
  }
};

}  // namespace

void samplePicture(const Texture& picture, bool mirrored, SDL_Rect src, int wide, int high,
                   uint32_t* out, int pitchWords) {
  const int w = picture.getPixelsWide();
  const uint8_t* pixels = picture.getPixels();
  Steps rows(src.h, high);
  // No row is -1, so the first row is always sampled and the copy below never reads before the
  // buffer.
  int lastRow = -1;
  for (int y = 0; y < high; ++y, out += pitchWords) {
    const int at = rows.next();
    if (at == lastRow) {  // enlarged: the row above sampled the same texels
      std::memcpy(out, out - pitchWords, size_t(wide) * 4);
      continue;
    }
    lastRow = at;
    const uint8_t* row = pixels + size_t(src.y + at) * size_t(w) * 4;
    Steps cols(src.w, wide);
    for (int x = 0; x < wide; ++x) {
      const int column = src.x + cols.next();
      // Mirrored columns count from the right edge: column 0 of a 10-pixel-wide picture reads
      // pixel 9.
      out[x] = argb(row + size_t(mirrored ? w - 1 - column : column) * 4);
    }
  }
}

bool writeArgb(SDL_Texture* t, const SDL_Rect& area, const Texture& picture, bool mirrored,
               SDL_Rect src) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(t, &area, &pixels, &pitch) != 0) {
    warnLog("cannot write the copy of \"%s\": %s", picture.getKey().c_str(), SDL_GetError());
    return false;
  }
  // SDL gives the pitch in bytes, while samplePicture steps in 4-byte words.
  samplePicture(picture, mirrored, src, area.w, area.h, static_cast<uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(t);
  return true;
}

SDL_Texture* makeArgbTexture(SDL_Renderer* r, const Texture& picture, bool mirrored, SDL_Rect src,
                             int wide, int high, bool fill) {
  SDL_Texture* t =
      SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, wide, high);
  if (!t) {
    warnLog("cannot make a %dx%d copy of \"%s\": %s", wide, high, picture.getKey().c_str(),
            SDL_GetError());
    return nullptr;
  }
  if (fill && !writeArgb(t, {0, 0, wide, high}, picture, mirrored, src)) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

size_t PrescaledCopies::KeyHash::operator()(const Key& k) const {
  uint64_t h = k.texture * 0x9E3779B97F4A7C15ull;
  for (int v : {k.x, k.y, k.w, k.h, k.wide, k.high, int(k.mirrored)})
    h = (h ^ uint32_t(v)) * 0x100000001B3ull;
  return size_t(h ^ (h >> 29));
}

SDL_Texture* PrescaledCopies::find(SDL_Renderer* r, const Texture& picture, bool mirrored,
                                   const SDL_Rect& src, int wide, int high, bool wholeAnyway,
                                   TextureMods*& mods) {
  auto [it, fresh] =
      copies_.try_emplace(Key{picture.getId(), src.x, src.y, src.w, src.h, wide, high, mirrored});
  Entry& e = it->second;
  // A fresh entry's lastFrame of 0 would look like an earlier frame, hence the separate test.
  // Repeated draws within one frame do not count as steady.
  const bool steady = !fresh && e.lastFrame != frame_;  // drawn on an earlier frame too
  const bool wanted = steady || wholeAnyway;
  e.lastFrame = frame_;
  const size_t bytes = size_t(wide) * size_t(high) * 4;
  // When the budget or SDL refuses, the entry stays without a texture and a later wanted draw
  // tries again. A 200x100 copy counts as 80000 bytes.
  if (!e.texture && wanted && bytes_ + bytes <= budget_) {
    e.texture = makeArgbTexture(r, picture, mirrored, src, wide, high);
    if (e.texture) {
      bytes_ += bytes;
      ++made_;
    }
  }
  // Map nodes do not move on rehash, so this pointer holds until the entry is erased.
  mods = &e.mods;
  return e.texture;
}

// Releases the texture but leaves the entry in the map; erasing is up to the caller.
void PrescaledCopies::drop(const Key& k, Entry& e) {
  if (!e.texture) return;
  bytes_ -= size_t(k.wide) * size_t(k.high) * 4;
  --made_;
  SDL_DestroyTexture(e.texture);
  e.texture = nullptr;
}

// Drops the entries `gone` picks.
template <typename Pick>
void PrescaledCopies::dropIf(Pick gone) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (!gone(it->first, it->second)) {
      ++it;
      continue;
    }
    drop(it->first, it->second);
    it = copies_.erase(it);
  }
}

void PrescaledCopies::endFrame() {
  ++frame_;
  // An entry last drawn in frame 10 survives while frame_ is 310 and goes at 311. Entries that
  // never got a texture age out too.
  dropIf([&](const Key&, const Entry& e) { return frame_ - e.lastFrame > kKeepFrames; });
}

void PrescaledCopies::forget(uint64_t textureId) {
  dropIf([&](const Key& k, const Entry&) { return k.texture == textureId; });
}

void PrescaledCopies::clear() {
  for (auto& [key, e] : copies_) drop(key, e);
  copies_.clear();
}

// Destroying an SDL renderer frees its textures, so the stored pointers are discarded here, not
// destroyed a second time.
void PrescaledCopies::abandon() {
  copies_.clear();
  made_ = bytes_ = 0;
}

}  // namespace eng

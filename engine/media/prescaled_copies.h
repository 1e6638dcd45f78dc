// prescaled_copies.h: pictures scaled ahead of time for SDL's software
// renderer. A software copy that changes a picture's size runs SDL's general
// scaling blitter over every pixel, and one that pokes out of the target is
// first scaled whole into a temporary surface. A picture drawn at one size
// frame after frame (the backdrop, sprites at the screen's scale) is instead
// scaled once here, sampling the texels SDL's nearest scaling samples, and
// then goes out as an unscaled copy, which SDL clips and blends with its fast
// blitters. The pixels stay the same (blending may round one step apart).
//
// A copy is made the second frame its picture, texels and size are drawn, so
// sizes that change every frame (a growing particle) are rarely made, or at
// once when SDL would scale the whole picture for it anyway; it is
// dropped when not drawn for kKeepFrames frames or when its picture dies, and
// all copies together stay within a budget, kBudgetBytes unless told (beyond
// it, copies are scaled as they are drawn). Software textures are ARGB8888, the layout SDL's
// software blitters are written for.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/media/sdl_texture_state.h"

namespace eng {

class Texture;

// The texels of `src` (picture pixels; mirrored: in the picture flipped left
// to right) sampled to wide x high as SDL's nearest scaling samples them, as
// ARGB8888 words, rows `pitchWords` apart. With the size of `src` this is a
// plain conversion. `src` lies inside the picture; wide and high are >= 1.
void samplePicture(const Texture& picture, bool mirrored, SDL_Rect src, int wide, int high,
                   uint32_t* out, int pitchWords);

// A software-renderer texture (ARGB8888, streaming, alpha blending, nearest
// scaling) of wide x high, holding samplePicture's result when `fill` (else
// to be written later); null with a warning on failure.
SDL_Texture* makeArgbTexture(SDL_Renderer* r, const Texture& picture, bool mirrored, SDL_Rect src,
                             int wide, int high, bool fill = true);
// Writes samplePicture's result for `src` into `area` of such a texture;
// false with a warning when it cannot be written.
bool writeArgb(SDL_Texture* t, const SDL_Rect& area, const Texture& picture, bool mirrored,
               SDL_Rect src);

class PrescaledCopies {
 public:
  static constexpr uint64_t kKeepFrames = 300;
  static constexpr size_t kBudgetBytes = size_t(64) << 20;

  explicit PrescaledCopies(size_t budgetBytes = kBudgetBytes) : budget_(budgetBytes) {}
  PrescaledCopies(const PrescaledCopies&) = delete;
  PrescaledCopies& operator=(const PrescaledCopies&) = delete;
  ~PrescaledCopies() { clear(); }

  // The picture's `src` texels (mirrored as samplePicture says) scaled to
  // wide x high, and the modulation last set on it; null when this copy is
  // to be scaled as it is drawn (first sight of the size, over budget).
  // `wholeAnyway`: SDL would scale the whole picture into a temporary surface
  // for this copy (it pokes out of the target), so the copy is made at once.
  SDL_Texture* find(SDL_Renderer* r, const Texture& picture, bool mirrored, const SDL_Rect& src,
                    int wide, int high, bool wholeAnyway, TextureMods*& mods);
  // Counts a frame and drops the copies not drawn for kKeepFrames frames.
  void endFrame();
  // Drops the copies of a picture that died.
  void forget(uint64_t textureId);
  // Destroys every copy (the renderer is going away).
  void clear();
  // Forgets every copy without a call to SDL (its renderer is gone).
  void abandon();

  size_t getCount() const { return made_; }  // copies made (sizes seen once not counted)
  size_t getBytes() const { return bytes_; }

 private:
  struct Key {
    uint64_t texture;
    int x, y, w, h;  // texels
    int wide, high;  // scaled size
    bool mirrored;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Entry {
    SDL_Texture* texture = nullptr;  // owned; null: seen, not made
    TextureMods mods;
    uint64_t lastFrame = 0;  // the frame it was last drawn in
  };
  void drop(const Key& k, Entry& e);
  template <typename Pick>
  void dropIf(Pick gone);

  std::unordered_map<Key, Entry, KeyHash> copies_;
  uint64_t frame_ = 0;
  size_t budget_;     // most bytes the made copies may hold
  size_t made_ = 0;   // entries with a texture
  size_t bytes_ = 0;  // their pixels
};

}  // namespace eng

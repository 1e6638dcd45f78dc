// turned_copies.h: pictures turned ahead of time for SDL's software renderer.
// SDL's software triangle filler is its slowest path, and a freely turned
// quad (a spinning particle) has no other. A turned quad whose picture is
// scaled alike along both axes is instead drawn as a rectangle copy of its
// texels turned ahead of time to the nearest of kTurns angles (under three
// degrees apart), made on first need at the picture's own size or, for a
// picture drawn larger, at a power of two times it (so its turned edges stay
// as fine as the screen's pixels), and scaled by SDL's copy to the quad's size. Copies not drawn
// for kKeepFrames frames or of a picture that died are dropped; all together stay within
// kBudgetBytes (beyond it such quads stay geometry). Textures are ARGB8888.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/media/sdl_texture_state.h"

namespace eng {

class Texture;

// A picture's texels turned ahead of time.
struct TurnedCopy {
  SDL_Texture* texture = nullptr;  // owned by the cache; null: could not be made
  int wide = 0, high = 0;          // its size: the turned texels' bounds
  TextureMods mods;                // the modulation last set on it
  uint64_t lastFrame = 0;          // the frame it was last drawn in
};

// Samples the `src` texels (mirrored left to right within `src` when asked),
// `zoom` pixels a texel, turned clockwise on screen by `turn` of kTurns steps
// into a wide x high ARGB8888 image around its centre, nearest texel,
// transparent outside.
void sampleTurned(const Texture& picture, const SDL_Rect& src, bool mirrored, int turn, int zoom,
                  int wide, int high, uint32_t* out, int pitchWords);

class TurnedCopies {
 public:
  static constexpr int kTurns = 128;
  static constexpr uint64_t kKeepFrames = 300;
  static constexpr size_t kBudgetBytes = size_t(16) << 20;
  // A copy's texels are zoomed up to this many times, and to at most kMostTexels a side.
  static constexpr int kMostZoom = 8, kMostTexels = 128;
  // The zoom for texels drawn `scale` screen pixels each: the least power of
  // two that reaches it, within the limits above.
  static int zoomFor(const SDL_Rect& src, float scale);

  explicit TurnedCopies(size_t budgetBytes = kBudgetBytes) : budget_(budgetBytes) {}
  TurnedCopies(const TurnedCopies&) = delete;
  TurnedCopies& operator=(const TurnedCopies&) = delete;
  ~TurnedCopies() { clear(); }

  // The copy of the picture's `src` texels, `zoom` pixels each, turned by
  // `turn` (0..kTurns-1) steps clockwise, mirrored first when asked; null
  // when over budget or when SDL cannot make it.
  TurnedCopy* find(SDL_Renderer* r, const Texture& picture, const SDL_Rect& src, bool mirrored,
                   int turn, int zoom = 1);
  // Counts a frame and drops the copies not drawn for kKeepFrames frames.
  void endFrame();
  // Drops the copies of a picture that died.
  void forget(uint64_t textureId);
  // Destroys every copy (the renderer is going away).
  void clear();
  // Forgets every copy without a call to SDL (its renderer is gone).
  void abandon();

  size_t getCount() const { return made_; }
  size_t getBytes() const { return bytes_; }

 private:
  struct Key {
    uint64_t texture;
    int x, y, w, h;  // texels
    int turn, zoom;
    bool mirrored;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  void drop(TurnedCopy& c);
  template <typename Pick>
  void dropIf(Pick gone);

  std::unordered_map<Key, TurnedCopy, KeyHash> copies_;
  uint64_t frame_ = 0;
  size_t budget_;
  size_t made_ = 0;   // entries with a texture
  size_t bytes_ = 0;  // their pixels
};

}  // namespace eng

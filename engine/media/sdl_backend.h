// sdl_backend.h: drawing through an SDL_Renderer, shared by the window back
// end and the headless one. Quads with the same texture and blend are
// gathered into one batch and sent out together: a quad joins the newest
// batch of its texture and blend in the frame when none of the batches drawn
// since touches its bounds (so every pixel still sees its quads in drawing
// order), else it opens a new one; a solid rectangle, the frame's end and a
// dying texture send every open batch out. On a GPU renderer a
// batch is one geometry submission with linear filtering. SDL's software
// triangle filler does not sample textures texel-exactly, so on a software
// renderer every screen-aligned quad of a batch (plain, flipped or a quarter
// turn, one colour) goes out as a nearest-pixel rectangle copy, which is both
// exact and SDL's fastest software path; only freely rotated or skewed quads
// stay geometry there, or, where asked (setTurnedCopies: the window), go out
// as copies of their picture turned ahead of time (turned_copies.h). There, pictures are ARGB8888
// (the layout SDL's software blitters are written for), and copies that change a picture's size
// come from pictures scaled ahead of time (prescaled_copies.h) when drawn at
// SDL's own scale 1. GPU copies of textures are made on first use (or ahead,
// prepareTexture, a band of rows at a time) and released when the texture
// dies. Fully transparent quads are not issued. Our window coordinates are
// y-up; SDL's are y-down, so y is flipped here.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/renderer.h"
#include "engine/media/texture.h"

struct SDL_Renderer;
struct SDL_Vertex;

namespace eng {

class SdlBackend : public Renderer, private TextureObserver {
 public:
  ~SdlBackend() override;

  void beginFrame(Color4B clear) override;
  void endFrame() override;
  void drawQuad(const Texture* texture, const Vertex (&corners)[4], BlendMode blend) override;
  void drawQuads(const Texture* texture, const Vertex* corners, size_t quadCount,
                 BlendMode blend) override;
  void fillRect(const Rect& rect, Color4B color) override;
  bool prepareTexture(const Texture& texture) override;

  SDL_Renderer* getSdlRenderer() const;
  bool isValid() const { return getSdlRenderer() != nullptr; }
  // Batches (runs of one texture and blend) sent out in the last finished frame.
  int getBatchCount() const;
  // Pictures held scaled or turned ahead of time for the software renderer, and their bytes.
  size_t getPrescaledCount() const;
  size_t getPrescaledBytes() const;
  // The renderer's copies of pictures (plain and mirrored) and their pixels' bytes.
  size_t getCopyCount() const;
  size_t getCopyBytes() const;
  // On a software renderer, draws freely turned quads as copies of their
  // picture turned ahead of time rather than through SDL's triangle filler
  // (off unless asked: the headless picture stays the filler's).
  void setTurnedCopies(bool on);
  // Forgets the renderer and its textures without a call to SDL (their
  // display is gone); nothing is drawn afterwards.
  void abandon();

 protected:
  SdlBackend();
  // Takes ownership of the renderer; `height` is the y-flip height.
  void attach(SDL_Renderer* renderer, float height);
  void setFlipHeight(float height);
  // Releases the GPU textures and the renderer; idempotent.
  void shutdown();
  // Sends the batch out, then shows or finishes the frame.
  virtual void present() = 0;
  void flush();

 private:
  struct Impl;
  struct Batch;
  // Sends a batch's quads as rectangle copies where exact, geometry elsewhere.
  void flushAsCopies(const Batch& batch, const SDL_Vertex* quads);
  void drawGeometry(const Batch& batch, const SDL_Vertex* quads, size_t quadCount);
  void onTextureDestroyed(uint64_t id) override;
  void addQuad(const Texture* texture, const Vertex* corners, BlendMode blend);
  bool isOffScreen(const Vertex* corners) const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace eng

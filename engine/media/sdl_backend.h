// sdl_backend.h: drawing through an SDL_Renderer, shared by the window back
// end and the headless one. Quads become SDL geometry; consecutive quads with
// the same texture and blend go out in one batch. GPU copies of textures are
// made on first use and released when the texture dies. Our window
// coordinates are y-up; SDL's are y-down, so y is flipped here.
#pragma once

#include <memory>

#include "engine/core/renderer.h"
#include "engine/media/texture.h"

struct SDL_Renderer;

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

  SDL_Renderer* getSdlRenderer() const;
  bool isValid() const { return getSdlRenderer() != nullptr; }
  // Geometry submissions in the last finished frame.
  int getBatchCount() const;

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
  void onTextureDestroyed(uint64_t id) override;
  void addQuad(const Texture* texture, const Vertex* corners, BlendMode blend);

  std::unique_ptr<Impl> impl_;
};

}  // namespace eng

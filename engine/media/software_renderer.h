// software_renderer.h: the headless drawing back end. Draws into a memory
// surface through SDL's software renderer, so it needs no display and gives
// the same pixels on every machine. Tests read pixels back; tools save PNGs.
#pragma once

#include <string>

#include "engine/media/sdl_backend.h"

struct SDL_Surface;

namespace eng {

class SoftwareRenderer : public SdlBackend {
 public:
  SoftwareRenderer(int width, int height);
  ~SoftwareRenderer() override;

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  // The pixel at window point (x, y), y up from the bottom row; transparent
  // black outside the surface. Reads what the last finished frame drew.
  Color4B pixelAt(int x, int y) const;
  // Writes the surface to a PNG at a full path.
  bool savePng(const std::string& path) const;

 protected:
  void present() override;

 private:
  int width_, height_;  // both >= 1
  SDL_Surface* surface_ = nullptr;
};

}  // namespace eng

// software_renderer.cpp: SDL's software renderer on an ARGB8888 surface.
#include "engine/media/software_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(std::clamp(width, 1, 16384)), height_(std::clamp(height, 1, 16384)) {
  // ARGB8888: the layout SDL's software blitters are written for.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  if (!r) warnLog("headless renderer not available: %s", SDL_GetError());
  attach(r, float(height_));
}

SoftwareRenderer::~SoftwareRenderer() {
  shutdown();  // the renderer draws into the surface, so it goes first
  if (surface_) SDL_FreeSurface(surface_);
}

void SoftwareRenderer::present() {
  SDL_RenderFlush(getSdlRenderer());
}

Color4B SoftwareRenderer::pixelAt(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const int row = height_ - 1 - y;
  const auto* p = static_cast<const uint8_t*>(surface_->pixels) + row * surface_->pitch + x * 4;
  uint32_t word = 0;
  std::memcpy(&word, p, 4);
  return {uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word), uint8_t(word >> 24)};
}

bool SoftwareRenderer::savePng(const std::string& path) const {
  if (!surface_ || IMG_SavePNG(surface_, path.c_str()) != 0) {
    warnLog("cannot save \"%s\": %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace eng

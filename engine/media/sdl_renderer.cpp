// sdl_renderer.cpp: an SDL_Renderer on the game window.
#include "engine/media/sdl_renderer.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace eng {

SdlRenderer::SdlRenderer(SDL_Window* window, bool vsync, Size logicalSize) : logical_(logicalSize) {
  if (!window) {
    warnLog("no window to draw in");
    return;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    warnLog("cannot draw in the window: %s", SDL_GetError());
    return;
  }
  if (logical_.width > 0 && logical_.height > 0)
    SDL_RenderSetLogicalSize(r, int(logical_.width), int(logical_.height));
  attach(r, 0);
  updateFlipHeight();
}

void SdlRenderer::updateFlipHeight() {
  if (logical_.height > 0) {
    setFlipHeight(logical_.height);
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(getSdlRenderer(), &w, &h);
  setFlipHeight(float(h));
}

void SdlRenderer::present() {
  SDL_RenderPresent(getSdlRenderer());
  updateFlipHeight();  // the window may have been resized
}

}  // namespace eng

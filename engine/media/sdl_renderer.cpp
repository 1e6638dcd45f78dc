// sdl_renderer.cpp: an SDL_Renderer on the game window.
#include "engine/media/sdl_renderer.h"

#include <SDL.h>

#include <cstdint>

#include "engine/core/log.h"

namespace eng {

SdlRenderer::SdlRenderer(SDL_Window* window, bool vsync, Size logicalSize) : logical_(logicalSize) {
  if (!window) {
    warnLog("no window to draw in");
    return;
  }
  // A software renderer's window is shown through a GPU texture unless SDL
  // is told otherwise; on X11 its shared-memory image is cheaper (under a
  // software GL, much cheaper). It is read when the window's surface is made;
  // SDL_FRAMEBUFFER_ACCELERATION in the environment still wins.
  const char* video = SDL_GetCurrentVideoDriver();
  if (video && SDL_strcmp(video, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
  setTurnedCopies(true);
  updateFlipHeight();
  compileDrawingStates();
}

// A driver may compile code for each drawing state the first time it is
// used (software GL builds one for every blend, filter and texture shape it
// meets, tens of milliseconds each). Drawing each state the game uses once
// now, before the first frame (which clears the surface), keeps that out of
// the frames.
void SdlRenderer::compileDrawingStates() {
  SDL_Renderer* r = getSdlRenderer();
  const SDL_BlendMode blends[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
  const uint32_t pixels[9] = {0xFFFFFFFF, 0x80808080, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF,
                              0x80808080, 0xFFFFFFFF, 0x80808080, 0xFFFFFFFF};
  for (const int side : {2, 3})  // power-of-two sides and others
    for (const SDL_ScaleMode scale : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
      SDL_Texture* t =
          SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, side, side);
      if (!t) continue;
      SDL_UpdateTexture(t, nullptr, pixels, side * 4);
      SDL_SetTextureScaleMode(t, scale);
      for (const SDL_BlendMode blend : blends) {
        SDL_SetTextureBlendMode(t, blend);
        for (const Uint8 mod : {Uint8(255), Uint8(128)}) {
          SDL_SetTextureColorMod(t, 255, mod, 255);
          SDL_SetTextureAlphaMod(t, mod);
          const SDL_FRect same{0, 0, float(side), float(side)}, scaled{1.5f, 2.5f, 37.3f, 21.7f};
          SDL_RenderCopyF(r, t, nullptr, &same);
          SDL_RenderCopyF(r, t, nullptr, &scaled);
          SDL_RenderCopyExF(r, t, nullptr, &scaled, 33, nullptr, SDL_FLIP_HORIZONTAL);
          const SDL_Vertex corners[3] = {{{0, 0}, {255, mod, 0, mod}, {0, 0}},
                                         {{30, 4}, {0, 255, mod, 255}, {1, 0}},
                                         {{7, 25}, {mod, 0, 255, 255}, {1, 1}}};
          SDL_RenderGeometry(r, t, corners, 3, nullptr, 0);
        }
      }
      SDL_RenderFlush(r);
      SDL_DestroyTexture(t);
    }
  for (const SDL_BlendMode blend : blends) {
    SDL_SetRenderDrawBlendMode(r, blend);
    SDL_SetRenderDrawColor(r, 10, 20, 30, 128);
    const SDL_FRect box{0, 0, 16, 16};
    SDL_RenderFillRectF(r, &box);
  }
  SDL_RenderFlush(r);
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

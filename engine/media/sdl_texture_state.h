// sdl_texture_state.h: the modulation and blend last set on one SDL texture,
// so unchanged ones are not set again (a change makes the software renderer
// pick its blitter anew). Shared by the drawing back end and its copies of
// pictures scaled ahead of time.
#pragma once

#include <SDL.h>

namespace eng {

struct TextureMods {
  SDL_Color color{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

inline void setMods(SDL_Texture* t, TextureMods& now, SDL_Color k, SDL_BlendMode blend) {
  if (k.r != now.color.r || k.g != now.color.g || k.b != now.color.b)
    SDL_SetTextureColorMod(t, k.r, k.g, k.b);
  if (k.a != now.color.a) SDL_SetTextureAlphaMod(t, k.a);
  if (blend != now.blend) SDL_SetTextureBlendMode(t, blend);
  now = {k, blend};
}

}  // namespace eng

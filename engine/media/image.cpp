// image.cpp: picture decoding through SDL2_image.
#include "engine/media/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace eng {
namespace {

// Copies any SDL surface into tightly packed RGBA rows.
bool copyRgba(SDL_Surface* src, ImageData& out, std::string& error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out.rgba.data() + row * y, pixels + static_cast<size_t>(rgba->pitch) * y, row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

bool decodeImage(const std::string& bytes, ImageData& out, std::string& error) {
  out = {};
  if (bytes.empty() || bytes.size() > INT_MAX) {
    error = "empty or oversized picture data";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
  if (!type) {
    SDL_RWclose(rw);
    error = "neither PNG nor JPEG data";
    return false;
  }
  SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, type);
  if (!surface) {
    error = std::string("cannot decode ") + type + ": " + IMG_GetError();
    return false;
  }
  bool ok = false;
  if (surface->w <= 0 || surface->h <= 0 || surface->w > kMaxImageSide ||
      surface->h > kMaxImageSide)
    error = "picture size out of range";
  else
    ok = copyRgba(surface, out, error);
  SDL_FreeSurface(surface);
  return ok;
}

bool writePng(const std::string& fullPath, const ImageData& image, std::string& error) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  bool ok = IMG_SavePNG(s, fullPath.c_str()) == 0;
  if (!ok) error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace eng

// image.cpp: picture decoding through SDL2_image (PNG, JPEG and WebP).
#include "engine/media/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace eng {
namespace {

// Copies any SDL surface into tightly packed RGBA rows: a decoded picture
// already in that layout (most PNGs) is copied straight, once, without a
// converted copy in between or a cleared buffer the copy then overwrites.
bool copyRgba(SDL_Surface* src, ImageData& out, std::string& error) {
  SDL_Surface* rgba = src->format->format == SDL_PIXELFORMAT_RGBA32
                          ? src
                          : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  out.rgba.clear();
  out.rgba.reserve(row * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* from = pixels + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y);
    out.rgba.insert(out.rgba.end(), from, from + row);
  }
  SDL_UnlockSurface(rgba);
  if (rgba != src) SDL_FreeSurface(rgba);
  return true;
}

uint32_t be32(const std::string& b, size_t at) {
  const auto u = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k]));
  };
  return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

uint32_t crc32Of(const char* data, size_t size) {
  return static_cast<uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// PNG: after the signature, chunks of a length, a type, the data and a CRC,
// up to IEND. Checked before decoding, so that a cut-off or garbled file is
// refused with our own message instead of the decoder's own lines on stderr.
bool checkPngChunks(const std::string& b, std::string& error) {
  for (size_t at = 8; at + 12 <= b.size();) {
    const uint64_t length = be32(b, at);
    if (at + 12 + length > b.size()) break;
    if (crc32Of(b.data() + at + 4, 4 + length) != be32(b, at + 8 + length)) {
      error = "damaged PNG chunk \"" + b.substr(at + 4, 4) + "\"";
      return false;
    }
    if (b.compare(at + 4, 4, "IEND") == 0) return true;
    at += 12 + length;
  }
  error = "the PNG data ends early";
  return false;
}

// JPEG: segments up to the first scan, then entropy-coded data up to the end
// marker. The decoder fills a cut-off picture with grey and says nothing, so
// a file without its end marker is refused here.
bool checkJpegEnd(const std::string& b, std::string& error) {
  size_t at = 2;  // after SOI
  while (at + 2 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) break;
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    if (marker == 0xD9) return true;
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (at + 4 > b.size()) break;
    const size_t length = static_cast<size_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
                          static_cast<unsigned char>(b[at + 3]);
    at += 2 + length;
    if (marker != 0xDA) continue;
    // Entropy-coded data: a marker is 0xFF followed by neither 0 nor a restart.
    while (at + 1 < b.size()) {
      const unsigned next = static_cast<unsigned char>(b[at + 1]);
      if (static_cast<unsigned char>(b[at]) == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7))
        break;
      ++at;
    }
  }
  error = "the JPEG data ends early";
  return false;
}

uint32_t le32(const std::string& b, size_t at) {
  const auto u = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k]));
  };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

// WebP: a RIFF file of chunks (a four-letter type, a length, the data padded
// to an even length) that must all be there; libwebp would refuse a cut-off
// file too, but only with a bare "failed".
bool checkWebpChunks(const std::string& b, std::string& error) {
  if (b.size() < 12 || static_cast<uint64_t>(le32(b, 4)) + 8 > b.size()) {
    error = "the WebP data ends early";
    return false;
  }
  const size_t end = static_cast<size_t>(le32(b, 4)) + 8;
  size_t at = 12;
  while (at + 8 <= end) {
    const uint64_t length = le32(b, at + 4);
    if (at + 8 + length > end) break;
    at += 8 + static_cast<size_t>(length) + (length & 1);
  }
  if (at >= end && at > 12) return true;
  error = "the WebP data ends early";
  return false;
}

// The format of picture bytes by their signature, as SDL2_image names it.
const char* pictureType(SDL_RWops* rw) {
  if (IMG_isPNG(rw)) return "PNG";
  if (IMG_isJPG(rw)) return "JPG";
  if (IMG_isWEBP(rw)) return "WEBP";
  return nullptr;
}

bool checkPicture(const std::string& bytes, const char* type, std::string& error) {
  if (type[0] == 'P') return checkPngChunks(bytes, error);
  if (type[0] == 'J') return checkJpegEnd(bytes, error);
  return checkWebpChunks(bytes, error);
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
  const char* type = pictureType(rw);
  if (!type) {
    SDL_RWclose(rw);
    error = "neither PNG, JPEG nor WebP data";
    return false;
  }
  if (!checkPicture(bytes, type, error)) {
    SDL_RWclose(rw);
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

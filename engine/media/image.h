// image.h: decodes PNG, JPEG and WebP bytes into straight RGBA pixels. The format is
// recognised from the bytes, never from a file name. Safe to call from the
// texture loader's worker thread: it touches no engine state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Largest picture side we accept; bigger pictures are refused as bad data.
inline constexpr int kMaxImageSide = 8192;

struct ImageData {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

bool decodeImage(const std::string& bytes, ImageData& out, std::string& error);

// Writes RGBA pixels to a PNG file (headless screenshots, tests).
bool writePng(const std::string& fullPath, const ImageData& image, std::string& error);

}  // namespace eng

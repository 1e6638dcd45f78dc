// bmfont.h: AngelCode bitmap fonts in the text .fnt form. Only what layout
// needs is kept: line height, glyph rectangles and advances, kerning pairs and
// the page pictures. Parsing is strict and bounded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/media/texture.h"

namespace eng {

struct BMGlyph {
  int x = 0, y = 0, width = 0, height = 0;  // in the page, y down from its top
  int xoffset = 0, yoffset = 0;             // from the pen and the line top, y down
  int xadvance = 0;
  int page = 0;  // index into BMFont::pages
};

struct BMFont {
  int lineHeight = 0;                  // > 0
  std::vector<std::string> pageFiles;  // asset paths, next to the .fnt
  std::vector<Ref<Texture>> pages;     // one per page file, never null
  std::unordered_map<uint32_t, BMGlyph> glyphs;
  std::unordered_map<uint64_t, int> kerning;  // (first << 32 | second) -> amount

  int kerningFor(uint32_t first, uint32_t second) const;
};

// Parses .fnt text; page file names are made relative to `folder`.
bool parseBMFont(std::string_view text, const std::string& folder, BMFont& out, std::string& error);
// Reads, parses and loads the pages of a font, cached by path; null (with the
// reason) when the file is missing or malformed.
std::shared_ptr<const BMFont> loadBMFont(std::string_view path, std::string& error);

}  // namespace eng

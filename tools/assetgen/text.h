// text.h: the pack's one typeface. The same freely licensed font file is
// copied as the TrueType font of the pack, rendered into the bitmap fonts and
// used for every word drawn on a picture, so the look stays consistent.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/canvas.h"

namespace assetgen {

struct FontSource {
  std::string fontPath;     // an installed font file; empty when none was found
  std::string licencePath;  // the licence text shipped with it
  std::string name;         // human-readable family name
};

// The first installed candidate (Comic Neue Bold, else DejaVu Sans Bold).
const FontSource& fontSource();

// Selects the pack font at `size` pixels on cr. Returns false (and leaves
// Cairo's default face selected) when no font file could be loaded.
bool selectFont(cairo_t* cr, double size);

struct TextStyle {
  double size = 24;  // pixels
  Rgb fill{1, 1, 1};
  Rgb outline{0, 0, 0};
  double outlineWidth = 0;  // 0 draws no outline
  double maxWidth = 0;      // > 0 shrinks the size until the text fits
};

// Draws one line of text centred on (cx, cy) (centre of its ink box).
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style);

}  // namespace assetgen

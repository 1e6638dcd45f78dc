// fonts.cpp: the pack's fonts. The TrueType path receives a copy of the
// freely licensed font file found by text.cpp, its licence goes beside it,
// and the two bitmap fonts (AngelCode text format plus one page picture) are
// rendered from the same face with Cairo: white glyphs, so the game's tints
// colour them, with a dark outline that keeps them legible on any backdrop.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "tools/assetgen/pack.h"
#include "tools/assetgen/text.h"

namespace assetgen {
namespace {

constexpr int kFirstChar = 32, kLastChar = 126;
constexpr int kPageWidth = 512;

struct BitmapFontStyle {
  std::string base;  // "fonts/bitmapFontTest3" -> .fnt and .png
  double size;       // pixels
  double outline;    // outline width in pixels
  Rgb outlineColour;
  // Each advance also holds the glyph's outline, so a label's box holds all
  // of its ink: the main menu's "Power" label set against the right edge
  // stays clear of it.
  bool outlineInCell = false;
};

struct Glyph {
  int id = 0, x = 0, y = 0, w = 0, h = 0, xoffset = 0, yoffset = 0, xadvance = 0;
};

struct FontPage {
  std::vector<Glyph> glyphs;
  int lineHeight = 0, base = 0, width = kPageWidth, height = 0;
};

// Measures every glyph and shelves it onto the page, left to right.
FontPage layoutGlyphs(const BitmapFontStyle& st) {
  Canvas probe(1, 1);
  selectFont(probe.cr(), st.size);
  cairo_font_extents_t fe;
  cairo_font_extents(probe.cr(), &fe);
  FontPage page;
  int pad = int(std::ceil(st.outline)) + 1;
  page.base = int(std::lround(fe.ascent)) + pad;
  page.lineHeight = int(std::lround(fe.ascent + fe.descent)) + 2 * pad;
  int x = 1, y = 1, shelf = 0;
  for (int c = kFirstChar; c <= kLastChar; ++c) {
    char text[2] = {char(c), 0};
    cairo_text_extents_t te;
    cairo_text_extents(probe.cr(), text, &te);
    Glyph g;
    g.id = c;
    g.xadvance = int(std::lround(te.x_advance)) + (st.outlineInCell ? pad : 0);
    if (c != ' ') {
      g.w = int(std::ceil(te.width)) + 2 * pad + 1;
      g.h = int(std::ceil(te.height)) + 2 * pad + 1;
      g.xoffset = int(std::floor(te.x_bearing)) - pad;
      g.yoffset = page.base + int(std::floor(te.y_bearing)) - pad;
    }
    if (x + g.w + 1 > kPageWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g.x = x;
    g.y = y;
    x += g.w + 1;
    shelf = std::max(shelf, g.h);
    page.glyphs.push_back(g);
  }
  page.height = y + shelf + 1;
  return page;
}

Canvas paintPage(const BitmapFontStyle& st, const FontPage& page) {
  Canvas c(page.width, page.height);
  cairo_t* cr = c.cr();
  selectFont(cr, st.size);
  for (const Glyph& g : page.glyphs) {
    if (g.w == 0) continue;
    char text[2] = {char(g.id), 0};
    // Pen position so the ink lands at the glyph's box with its offsets.
    cairo_move_to(cr, g.x - g.xoffset, g.y - g.yoffset + page.base);
    cairo_text_path(cr, text);
  }
  setColor(cr, st.outlineColour);
  cairo_set_line_width(cr, st.outline * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColor(cr, {1, 1, 1});
  cairo_fill(cr);
  return c;
}

std::string baseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

std::string fntText(const BitmapFontStyle& st, const FontPage& page) {
  std::ostringstream o;
  o << "info face=\"" << fontSource().name << "\" size=" << int(st.size)
    << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
       "spacing=1,1 outline="
    << int(st.outline) << "\n";
  o << "common lineHeight=" << page.lineHeight << " base=" << page.base << " scaleW=" << page.width
    << " scaleH=" << page.height
    << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
  o << "page id=0 file=\"" << baseName(st.base) << ".png\"\n";
  o << "chars count=" << page.glyphs.size() << "\n";
  for (const Glyph& g : page.glyphs) {
    o << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.w << " height=" << g.h
      << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
      << " page=0 chnl=15\n";
  }
  return o.str();
}

void addBitmapFont(Catalog& catalog, const BitmapFontStyle& style) {
  auto st = std::make_shared<BitmapFontStyle>(style);
  catalog.add("bmfont", st->base + ".fnt", [st](Pack& pack, const std::string& p) {
    return pack.writeText(p, fntText(*st, layoutGlyphs(*st)));
  });
  catalog.add("bmfont-page", st->base + ".png", [st](Pack& pack, const std::string& p) {
    return pack.writePicture(p, paintPage(*st, layoutGlyphs(*st)));
  });
}

bool readWhole(const std::string& file, std::vector<uint8_t>& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes.empty();
}

bool copyFont(Pack& pack, const std::string& path) {
  std::vector<uint8_t> bytes;
  const FontSource& src = fontSource();
  if (src.fontPath.empty() || !readWhole(src.fontPath, bytes)) {
    return pack.fail(
        "no usable font file installed (install fonts-comic-neue or "
        "fonts-dejavu-core)");
  }
  return pack.writeBytes(path, bytes);
}

bool writeLicence(Pack& pack, const std::string& path) {
  const FontSource& src = fontSource();
  std::vector<uint8_t> licence;
  if (src.licencePath.empty() || !readWhole(src.licencePath, licence)) {
    return pack.fail("licence text of the pack font not found");
  }
  std::string head =
      "The font files of this folder (\"Marker Felt.TTF\" and the pictures of the "
      "bitmap fonts) are made from " +
      src.name + " (" + src.fontPath + "), used under the licence below.\n\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  out.insert(out.end(), licence.begin(), licence.end());
  return pack.writeBytes(path, out);
}

}  // namespace

void addFonts(Catalog& catalog) {
  catalog.add("font", "fonts/Marker Felt.TTF", copyFont);
  catalog.add("text", "fonts/FONT-LICENSE.txt", writeLicence);
  addBitmapFont(catalog, {"fonts/bitmapFontChinese", 26, 2, hex(0x101018), true});
  addBitmapFont(catalog, {"fonts/bitmapFontTest3", 34, 3, hex(0x301008)});
}

}  // namespace assetgen

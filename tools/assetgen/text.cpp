// text.cpp: finding the installed font and drawing outlined, centred words.
#include "tools/assetgen/text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <vector>

namespace assetgen {
namespace {

// Words are drawn with the first candidate font file that exists on the machine. fontSource picks
// it, packFace opens it through FreeType, and selectFont sets it on a Cairo context, falling back
// to a system sans-serif when there is no face. drawText uses selectFont to measure the words
// before painting their outlines. Choice and face are kept in function statics, so a failed load
// is not retried within a run.
const std::vector<FontSource>& candidates() {
  static const std::vector<FontSource> list = {
      {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
       "/usr/share/doc/fonts-comic-neue/copyright", "Comic Neue Bold"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
       "/usr/share/doc/fonts-dejavu-core/copyright", "DejaVu Sans Bold"},
  };
  return list;
}

// The FreeType face stays open for the whole run; Cairo keeps a reference.
cairo_font_face_t* packFace() {
  static cairo_font_face_t* face = []() -> cairo_font_face_t* {
    const FontSource& src = fontSource();
    if (src.fontPath.empty()) return nullptr;
    static FT_Library library = nullptr;
    FT_Face ft = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    if (FT_New_Face(library, src.fontPath.c_str(), 0, &ft) != 0) return nullptr;
    return cairo_ft_font_face_create_for_ft_face(ft, 0);
  }();
  return face;
}

}  // namespace

const FontSource& fontSource() {
  static const FontSource chosen = [] {
    for (const FontSource& c : candidates()) {
      if (std::filesystem::exists(c.fontPath)) return c;
    }
    return FontSource{};
  }();
  return chosen;
}

bool selectFont(cairo_t* cr, double size) {
  cairo_font_face_t* face = packFace();
  if (face) {
    cairo_set_font_face(cr, face);
  } else {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  }
  cairo_set_font_size(cr, size);
  cairo_font_options_t* opts = cairo_font_options_create();
  // Without hinting, glyph shapes and advances scale evenly with the size, which the shrinking in
  // drawText counts on.
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
  return face != nullptr;
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style) {
  cairo_save(cr);
  selectFont(cr, style.size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  double fullWidth = ext.width + 2 * style.outlineWidth;
  if (style.maxWidth > 0 && fullWidth > style.maxWidth) {
    style.size *= style.maxWidth / fullWidth;
    selectFont(cr, style.size);
    // The position below depends on the extents, so they must be measured again at the new size.
    cairo_text_extents(cr, text.c_str(), &ext);
  }
  double x = cx - ext.width / 2 - ext.x_bearing;
  // The bearing leads from the pen position to the ink box. With height 20, y_bearing -20 and cy
  // 50, the baseline is 60 and the ink spans 40 to 60.
  double y = cy - ext.height / 2 - ext.y_bearing;
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (style.outlineWidth > 0) {
    setColor(cr, style.outline);
    // A stroke is centred on its path, so half of the doubled width shows outside; the fill then
    // covers the inner half.
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColor(cr, style.fill);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace assetgen

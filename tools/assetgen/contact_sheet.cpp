// contact_sheet.cpp: one overview picture of the pack: every picture as a
// labelled thumbnail, then every animation as a row of its frames.
#include <algorithm>

#include "tools/assetgen/pack.h"
#include "tools/assetgen/text.h"

namespace assetgen {
namespace {

// Lays a pack's pictures and animations out on one canvas and saves it as a picture. The animation
// grid is worked out first, because its row width can widen the sheet and its row count adds to
// the height. Pictures are drawn next, and the height they took gives the line where the
// animations start. The canvas is sized before anything is drawn, so the height sum must stay in
// step with the drawing functions' spacing.
constexpr int kColumns = 12;
constexpr int kCell = 156;       // picture cell, thumbnail plus label
constexpr int kLabel = 14;       // label line height
constexpr int kFrameCell = 72;   // animation frame cell
constexpr int kRowLabelW = 180;  // animation label column

// Light and dark checks show transparency.
void checker(cairo_t* cr, double x, double y, double w, double h) {
  for (int cy = 0; cy * 8 < h; ++cy) {
    for (int cx = 0; cx * 8 < w; ++cx) {
      setColor(cr, ((cx + cy) % 2) ? hex(0x9a9aa0) : hex(0xc8c8cc));
      // The last check in each direction is cut to what is left: a width of 20 gives checks 8, 8
      // and 4 wide.
      cairo_rectangle(cr, x + cx * 8, y + cy * 8, std::min(8.0, w - cx * 8),
                      std::min(8.0, h - cy * 8));
      cairo_fill(cr);
    }
  }
}

void label(cairo_t* cr, const std::string& text, double x, double y, double maxW) {
  size_t slash = text.rfind('/');
  std::string shown = slash == std::string::npos ? text : text.substr(slash + 1);
  TextStyle st;
  st.size = 11;
  st.fill = {1, 1, 1};
  st.maxWidth = maxW;
  drawText(cr, shown, x + maxW / 2, y, st);
}

void placeImage(cairo_t* cr, const Canvas& img, double x, double y, double box) {
  // Centred at its own size, not scaled, so the image has to fit the box already.
  double ix = x + (box - img.width()) / 2, iy = y + (box - img.height()) / 2;
  checker(cr, ix, iy, img.width(), img.height());
  cairo_set_source_surface(cr, img.surface(), ix, iy);
  cairo_paint(cr);
}

int drawPictures(cairo_t* cr, const std::vector<Pack::Thumb>& pics) {
  for (size_t i = 0; i < pics.size(); ++i) {
    double x = (i % kColumns) * kCell, y = (i / kColumns) * (kCell + kLabel);
    placeImage(cr, pics[i].images.front(), x + 6, y + 4, kCell - 12);
    label(cr, pics[i].label, x + 4, y + kCell + 2, kCell - 8);
  }
  // Rounds up to whole rows, as picRows in writeContactSheet does: 25 pictures take 3 rows, 510
  // pixels.
  return int((pics.size() + kColumns - 1) / kColumns) * (kCell + kLabel);
}

// Animation rows fill as many side-by-side columns as the sheet width allows.
struct AnimationGrid {
  int rowWidth = 0, columns = 1, rows = 0;
};

AnimationGrid animationGrid(const std::vector<Pack::Thumb>& anims, int sheetWidth) {
  size_t widest = 0;
  for (const Pack::Thumb& a : anims) widest = std::max(widest, a.images.size());
  AnimationGrid g;
  g.rowWidth = kRowLabelW + int(widest) * kFrameCell;
  // With 8 frames at most, a row is 756 wide and 1872 holds 2 columns; 5 animations then need 3
  // rows. A row wider than the sheet still gets one column.
  g.columns = std::max(1, sheetWidth / g.rowWidth);
  g.rows = (int(anims.size()) + g.columns - 1) / g.columns;
  return g;
}

void drawAnimations(cairo_t* cr, const std::vector<Pack::Thumb>& anims, const AnimationGrid& g,
                    int top) {
  for (size_t r = 0; r < anims.size(); ++r) {
    // Fills each column downwards before starting the next: with 3 rows, animation 3 opens the
    // second column.
    double x = (int(r) / g.rows) * g.rowWidth, y = top + (int(r) % g.rows) * kFrameCell;
    label(cr, anims[r].label, x + 4, y + kFrameCell / 2.0, kRowLabelW - 8);
    for (size_t f = 0; f < anims[r].images.size(); ++f) {
      placeImage(cr, anims[r].images[f], x + kRowLabelW + f * kFrameCell, y + 2, kFrameCell - 4);
    }
  }
}

}  // namespace

bool writeContactSheet(const Pack& pack, const std::filesystem::path& file, std::string& error) {
  AnimationGrid grid = animationGrid(pack.animations(), kColumns * kCell);
  int width = std::max(kColumns * kCell, grid.rowWidth);
  int picRows = int((pack.pictures().size() + kColumns - 1) / kColumns);
  int height = picRows * (kCell + kLabel) + grid.rows * kFrameCell + 8;
  Canvas sheet(width, std::max(1, height));
  setColor(sheet.cr(), hex(0x24242c));
  cairo_paint(sheet.cr());
  int top = drawPictures(sheet.cr(), pack.pictures());
  drawAnimations(sheet.cr(), pack.animations(), grid, top + 8);
  // A second Pack on the target's folder does the writing, so a failure is reported by it and not
  // by the pack being shown.
  Pack out(file.parent_path(), false);
  if (!out.writePicture(file.filename().string(), sheet)) {
    error = out.error();
    return false;
  }
  return true;
}

}  // namespace assetgen

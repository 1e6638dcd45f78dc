// sheets.h: sprite sheets (a picture of equal cells plus its frame list).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pack.h"

namespace assetgen {

struct SheetFrame {
  std::string name;  // frame name in the list, e.g. "ryupunch2.png"
  int x = 0, y = 0;  // top-left of the cell in the sheet picture
};

// Cells of cellW x cellH laid out row by row, `columns` to a row, with a
// 2-pixel gap so filtering never bleeds between neighbours.
struct SheetLayout {
  int cellW = 0, cellH = 0, columns = 1;
  int width = 0, height = 0;
  std::vector<SheetFrame> frames;
};

SheetLayout layoutSheet(const std::vector<std::string>& names, int cellW, int cellH, int columns);

// The frame list text (XML property list, format 2) of a layout.
std::string frameListXml(const SheetLayout& layout, const std::string& textureFileName);

// Draws frame `index` of a sheet into a cell-sized canvas.
using FramePainter = std::function<void(cairo_t* cr, int index, int w, int h)>;

// Registers "<base>.plist" (kind sheet) and "<base>.png" (kind sheet-picture);
// the picture recipe also records one contact-sheet row per animation.
struct SheetRecipe {
  std::string base;                 // e.g. "images/ryu"
  std::vector<std::string> names;   // frame names in sheet order
  std::vector<std::string> groups;  // animation label of each frame
  int cellW = 0, cellH = 0, columns = 8;
  FramePainter paint;
};
void addSheet(Catalog& catalog, const SheetRecipe& recipe);

}  // namespace assetgen

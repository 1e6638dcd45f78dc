// sheets.cpp: sheet layout, frame-list writing and the sheet recipes.
#include "tools/assetgen/sheets.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace assetgen {
namespace {

// Added after each cell when frames are placed, then taken off once from the total, so no gap
// trails the last column or row.
constexpr int kGap = 2;

// Returns the path unchanged when it holds no slash.
std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives each frame a canvas of its own, so a painter draws in cell coordinates from (0, 0) and
// cannot spill into a neighbour. The result keeps the order of names, which the layout and the
// group labels rely on.
std::vector<Canvas> paintFrames(const SheetRecipe& r) {
  std::vector<Canvas> frames;
  frames.reserve(r.names.size());
  for (size_t i = 0; i < r.names.size(); ++i) {
    frames.emplace_back(r.cellW, r.cellH);
    r.paint(frames.back().cr(), int(i), r.cellW, r.cellH);
  }
  return frames;
}

// Cuts the frames into runs of equal neighbouring labels and records each run as one row. Labels
// walk, walk, kick give a row of two, then a row of one; a label that returns later starts a new
// row. groups needs an entry for every frame.
void recordAnimations(Pack& pack, const SheetRecipe& r, const std::vector<Canvas>& frames) {
  size_t i = 0;
  while (i < frames.size()) {
    std::vector<const Canvas*> row;
    // The first comparison sets a label against itself, so j moves at least one past i and the
    // outer loop ends.
    size_t j = i;
    for (; j < frames.size() && r.groups[j] == r.groups[i]; ++j) row.push_back(&frames[j]);
    pack.addAnimation(baseName(r.base) + " " + r.groups[i], row);
    i = j;
  }
}

bool makeSheetPicture(Pack& pack, const std::string& path, const SheetRecipe& r) {
  // Uses the same layout inputs as the frame list in addSheet, so the drawn cells match the listed
  // coordinates.
  SheetLayout layout = layoutSheet(r.names, r.cellW, r.cellH, r.columns);
  std::vector<Canvas> frames = paintFrames(r);
  Canvas sheet(layout.width, layout.height);
  for (size_t i = 0; i < frames.size(); ++i) {
    cairo_set_source_surface(sheet.cr(), frames[i].surface(), layout.frames[i].x,
                             layout.frames[i].y);
    cairo_paint(sheet.cr());
  }
  recordAnimations(pack, r, frames);
  return pack.writePicture(path, sheet);
}

}  // namespace

SheetLayout layoutSheet(const std::vector<std::string>& names, int cellW, int cellH, int columns) {
  SheetLayout l;
  l.cellW = cellW;
  l.cellH = cellH;
  // Fewer names than columns narrow the sheet to fit, and the lower bound of 1 keeps the divisions
  // below valid for an empty list.
  l.columns = std::max(1, std::min(columns, int(names.size())));
  // Rounds up: 10 names in 8 columns give (10 + 7) / 8 = 2 rows. With 100-pixel cells the sheet is
  // 8 * 102 - 2 = 814 wide and 202 high.
  int rows = (int(names.size()) + l.columns - 1) / l.columns;
  l.width = l.columns * (cellW + kGap) - kGap;
  l.height = rows * (cellH + kGap) - kGap;
  for (size_t i = 0; i < names.size(); ++i) {
    int col = int(i) % l.columns, row = int(i) / l.columns;
    l.frames.push_back({names[i], col * (cellW + kGap), row * (cellH + kGap)});
  }
  return l;
}

std::string frameListXml(const SheetLayout& l, const std::string& textureFileName) {
  std::ostringstream o;
  o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    << "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  // Cells are stored whole and upright, so one size serves as frame, source rectangle and source
  // size, with zero offset.
  std::string size = "{" + std::to_string(l.cellW) + "," + std::to_string(l.cellH) + "}";
  for (const SheetFrame& f : l.frames) {
    o << "    <key>" << f.name << "</key>\n    <dict>\n"
      << "      <key>frame</key><string>{{" << f.x << "," << f.y << "}," << size << "}</string>\n"
      << "      <key>offset</key><string>{0,0}</string>\n"
      << "      <key>rotated</key><false/>\n"
      << "      <key>sourceColorRect</key><string>{{0,0}," << size << "}</string>\n"
      << "      <key>sourceSize</key><string>" << size << "</string>\n    </dict>\n";
  }
  o << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
    << "    <key>format</key><integer>2</integer>\n"
    << "    <key>textureFileName</key><string>" << textureFileName << "</string>\n"
    << "    <key>size</key><string>{" << l.width << "," << l.height << "}</string>\n"
    << "  </dict>\n</dict>\n</plist>\n";
  return o.str();
}

void addSheet(Catalog& catalog, const SheetRecipe& recipe) {
  // One shared copy of the recipe keeps both catalog entries valid after the caller's recipe is
  // gone.
  auto r = std::make_shared<SheetRecipe>(recipe);
  catalog.add("sheet", r->base + ".plist", [r](Pack& pack, const std::string& path) {
    SheetLayout layout = layoutSheet(r->names, r->cellW, r->cellH, r->columns);
    return pack.writeText(path, frameListXml(layout, baseName(r->base) + ".png"));
  });
  catalog.add("sheet-picture", r->base + ".png", [r](Pack& pack, const std::string& path) {
    return makeSheetPicture(pack, path, *r);
  });
}

}  // namespace assetgen

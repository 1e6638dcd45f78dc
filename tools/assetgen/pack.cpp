// pack.cpp: file writing, thumbnail keeping and the catalog.
#include "tools/assetgen/pack.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace assetgen {
namespace {

// Pack writes files below its root and, for pictures, gathers two by-products: the box of visible
// pixels, which writeVisibleBounds later saves, and a thumbnail if these are kept. Both are
// recorded only after the picture was written, so a failed file leaves no trace in them. Catalog
// is the lookup side, mapping a pack path to its kind and recipe, and fullCatalog fills it group
// by group.
constexpr int kThumbSize = 144;      // largest side of a contact-sheet picture thumbnail
constexpr int kFrameThumbSize = 64;  // the same for one animation frame

bool endsWith(const std::string& s, const std::string& tail) {
  // The length test must come first: the sizes are unsigned, so a tail longer than s would wrap
  // the subtraction round.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Pack::Pack(std::filesystem::path root, bool keepThumbnails)
    : root_(std::move(root)), keepThumbnails_(keepThumbnails) {}

bool Pack::writeBytes(const std::string& relPath, const std::vector<uint8_t>& bytes) {
  std::filesystem::path file = root_ / relPath;
  std::error_code ec;
  // This overload reports through ec instead of throwing. If the folder is missing, the open fails
  // and the stream test below returns the error.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    error_ = "cannot write " + file.string();
    return false;
  }
  return true;
}

bool Pack::writeText(const std::string& relPath, const std::string& text) {
  return writeBytes(relPath, std::vector<uint8_t>(text.begin(), text.end()));
}

VisibleBox visibleBoxOf(const Canvas& canvas, const std::string& path) {
  VisibleBox box{path, canvas.width(), canvas.height()};
  cairo_surface_t* s = canvas.surface();
  // cairo requires a flush before its pixels are read directly, or pending drawing could be
  // missed.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // The limits start inside out, so the first visible pixel sets all four; right stays -1 when
  // there is none.
  int left = box.width, right = -1, top = box.height, bottom = -1;
  for (int y = 0; y < box.height; ++y) {
    // The stride counts bytes and may include padding, so the row is found before the cast to
    // pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < box.width; ++x) {
      if ((row[x] >> 24) == 0) continue;  // ARGB32: alpha in the top byte
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // Both edges are inclusive, hence the + 1: columns 10 to 19 make a width of 10.
  if (right >= 0)
    box = {path, box.width, box.height, left, top, right - left + 1, bottom - top + 1};
  return box;
}

bool Pack::writeVisibleBounds() {
  std::string text =
      "# The box of each picture's visible (not fully transparent) pixels:\n"
      "# width height x y w h path, in pixels from the top-left corner.\n";
  for (const VisibleBox& b : boxes_)
    text += std::to_string(b.width) + " " + std::to_string(b.height) + " " + std::to_string(b.x) +
            " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " + std::to_string(b.h) +
            " " + b.path + "\n";
  return writeText(kVisibleBoundsFile, text);
}

bool Pack::writePicture(const std::string& relPath, const Canvas& canvas) {
  bool jpeg = endsWith(relPath, ".jpg") || endsWith(relPath, ".jpeg");
  if (!writeBytes(relPath, jpeg ? encodeJpeg(canvas) : encodePng(canvas))) return false;
  // A JPEG keeps no transparency: all of it shows.
  boxes_.push_back(jpeg ? VisibleBox{relPath, canvas.width(), canvas.height(), 0, 0, canvas.width(),
                                     canvas.height()}
                        : visibleBoxOf(canvas, relPath));
  if (keepThumbnails_) {
    Thumb t{relPath, {}};
    t.images.push_back(canvas.thumbnail(kThumbSize, kThumbSize));
    pictures_.push_back(std::move(t));
  }
  return true;
}

void Pack::addAnimation(const std::string& label, const std::vector<const Canvas*>& frames) {
  if (!keepThumbnails_) return;
  Thumb t{label, {}};
  for (const Canvas* f : frames) t.images.push_back(f->thumbnail(kFrameThumbSize, kFrameThumbSize));
  animations_.push_back(std::move(t));
}

void Catalog::add(const std::string& kind, const std::string& path, Recipe make) {
  // Assignment replaces an earlier entry for the same path.
  entries_[path] = CatalogEntry{kind, std::move(make)};
}

// The result points into the catalog, so it must not outlive it.
const CatalogEntry* Catalog::find(const std::string& path) const {
  auto it = entries_.find(path);
  return it == entries_.end() ? nullptr : &it->second;
}

Catalog fullCatalog() {
  Catalog c;
  addFighterSheets(c);
  addEnemySheets(c);
  addPortraits(c);
  addScenery(c);
  addStageTiles(c);
  addHud(c);
  addButtons(c);
  addParticles(c);
  addFonts(c);
  addSounds(c);
  addMusic(c);
  return c;
}

}  // namespace assetgen

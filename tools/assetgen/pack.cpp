// pack.cpp: file writing, thumbnail keeping and the catalog.
#include "tools/assetgen/pack.h"

#include <fstream>
#include <system_error>

namespace assetgen {
namespace {

constexpr int kThumbSize = 144;      // largest side of a contact-sheet picture thumbnail
constexpr int kFrameThumbSize = 64;  // the same for one animation frame

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

Pack::Pack(std::filesystem::path root, bool keepThumbnails)
    : root_(std::move(root)), keepThumbnails_(keepThumbnails) {}

bool Pack::writeBytes(const std::string& relPath, const std::vector<uint8_t>& bytes) {
  std::filesystem::path file = root_ / relPath;
  std::error_code ec;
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

bool Pack::writePicture(const std::string& relPath, const Canvas& canvas) {
  bool jpeg = endsWith(relPath, ".jpg") || endsWith(relPath, ".jpeg");
  if (!writeBytes(relPath, jpeg ? encodeJpeg(canvas) : encodePng(canvas))) return false;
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
  entries_[path] = CatalogEntry{kind, std::move(make)};
}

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

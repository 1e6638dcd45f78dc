// pack.h: the output side of the generator. A Pack writes files under the
// pack's root folder, records the box of every picture's visible pixels
// (written at the end as kVisibleBoundsFile, for the layout checks) and,
// when a contact sheet is wanted, keeps a small thumbnail of every picture
// and every animation. The Catalog maps each asset
// path the generator knows to the routine that writes it and its kind.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"

namespace assetgen {

// The box of a picture's pixels that are not fully transparent, in pixels
// from its top-left corner; empty (w = h = 0) for a wholly clear picture.
struct VisibleBox {
  std::string path;
  int width = 0, height = 0;  // the whole picture
  int x = 0, y = 0, w = 0, h = 0;
};

// One line per picture, "width height x y w h path" (the path last, as it
// may hold spaces), after comment lines starting with '#'.
inline constexpr const char* kVisibleBoundsFile = "visible-bounds.txt";

VisibleBox visibleBoxOf(const Canvas& canvas, const std::string& path);

class Pack {
 public:
  Pack(std::filesystem::path root, bool keepThumbnails);

  // Each writer creates the parent folders and returns false (with a message
  // in error()) when the file cannot be written.
  bool writeBytes(const std::string& relPath, const std::vector<uint8_t>& bytes);
  bool writeText(const std::string& relPath, const std::string& text);
  // PNG data for ".png", JPEG data for ".jpg" / ".jpeg".
  bool writePicture(const std::string& relPath, const Canvas& canvas);
  // Records one animation's frames for the contact sheet (no file is written).
  void addAnimation(const std::string& label, const std::vector<const Canvas*>& frames);

  // Writes kVisibleBoundsFile with the box of every picture written so far.
  bool writeVisibleBounds();
  const std::vector<VisibleBox>& visibleBoxes() const { return boxes_; }

  const std::string& error() const { return error_; }
  // Records a recipe's own failure message; always returns false.
  bool fail(const std::string& message) {
    error_ = message;
    return false;
  }

  struct Thumb {
    std::string label;
    std::vector<Canvas> images;  // one for a picture, every frame for an animation
  };
  const std::vector<Thumb>& pictures() const { return pictures_; }
  const std::vector<Thumb>& animations() const { return animations_; }

 private:
  std::filesystem::path root_;
  bool keepThumbnails_;
  std::string error_;
  std::vector<Thumb> pictures_;
  std::vector<Thumb> animations_;
  std::vector<VisibleBox> boxes_;  // in the order the pictures were written
};

using Recipe = std::function<bool(Pack&, const std::string& path)>;

struct CatalogEntry {
  std::string kind;  // the manifest kind this path must be listed under
  Recipe make;
};

class Catalog {
 public:
  void add(const std::string& kind, const std::string& path, Recipe make);
  const CatalogEntry* find(const std::string& path) const;
  const std::map<std::string, CatalogEntry>& entries() const { return entries_; }

 private:
  std::map<std::string, CatalogEntry> entries_;
};

// One registration function per asset family, each in its own source file.
void addFighterSheets(Catalog& catalog);
void addEnemySheets(Catalog& catalog);
void addPortraits(Catalog& catalog);
void addScenery(Catalog& catalog);
void addStageTiles(Catalog& catalog);
void addHud(Catalog& catalog);
void addButtons(Catalog& catalog);
void addParticles(Catalog& catalog);
void addFonts(Catalog& catalog);
void addSounds(Catalog& catalog);
void addMusic(Catalog& catalog);

// Every recipe the generator knows.
Catalog fullCatalog();

// Writes the overview picture of every kept thumbnail.
bool writeContactSheet(const Pack& pack, const std::filesystem::path& file, std::string& error);

}  // namespace assetgen

// generator.cpp: reads the manifest, checks every entry against the catalog
// and runs each entry's recipe.
#include "tools/assetgen/generator.h"

#include <fstream>

#include "tools/assetgen/manifest.h"
#include "tools/assetgen/pack.h"

namespace assetgen {
namespace {

// Runs one generation pass: the manifest is parsed, each entry is looked up in the catalog, and
// its recipe writes into one shared Pack. The bounds file and the optional contact sheet come last
// because they summarise what the recipes left in that Pack, and they are skipped once an entry
// has failed. Problems go to err as they are found, and the run ends in 0 or 1.
bool readManifest(const std::filesystem::path& file, std::vector<ManifestEntry>& entries,
                  std::ostream& err) {
  std::ifstream in(file);
  if (!in) {
    err << "zorvane_assetgen: cannot read manifest " << file.string() << "\n";
    return false;
  }
  std::string error;
  if (!parseManifest(in, entries, error)) {
    err << "zorvane_assetgen: " << file.string() << " " << error << "\n";
    return false;
  }
  return true;
}

bool makeEntry(const Catalog& catalog, const ManifestEntry& e, Pack& pack, std::ostream& err) {
  const CatalogEntry* recipe = catalog.find(e.path);
  if (!recipe) {
    err << "zorvane_assetgen: manifest line " << e.line << ": no recipe for \"" << e.path << "\"\n";
    return false;
  }
  if (recipe->kind != e.kind) {
    err << "zorvane_assetgen: manifest line " << e.line << ": \"" << e.path << "\" is a "
        << recipe->kind << ", not a " << e.kind << "\n";
    return false;
  }
  if (!recipe->make(pack, e.path)) {
    err << "zorvane_assetgen: " << e.path << ": " << pack.error() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int generatePack(const Options& options, std::ostream& err) {
  std::vector<ManifestEntry> entries;
  if (!readManifest(options.manifest, entries, err)) return 1;
  Catalog catalog = fullCatalog();
  // Thumbnails are kept only when a contact sheet will need them.
  Pack pack(options.out, !options.contactSheet.empty());
  bool ok = true;
  // makeEntry stands left of && so that it still runs after an earlier failure; with ok first,
  // short-circuiting would stop at the first bad entry and hide the rest.
  for (const ManifestEntry& e : entries) ok = makeEntry(catalog, e, pack, err) && ok;
  if (ok && !pack.writeVisibleBounds()) {
    err << "zorvane_assetgen: " << pack.error() << "\n";
    ok = false;
  }
  if (ok && !options.contactSheet.empty()) {
    std::string error;
    if (!writeContactSheet(pack, options.contactSheet, error)) {
      err << "zorvane_assetgen: contact sheet: " << error << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 1;
}

}  // namespace assetgen

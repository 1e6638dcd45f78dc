// manifest.h: the list of every file of the asset pack. One entry per line,
// "<kind> <path>", the path last because it may contain spaces; blank lines
// and lines starting with '#' are ignored.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace assetgen {

struct ManifestEntry {
  std::string kind;
  std::string path;  // relative, '/'-separated, no ".." component
  int line = 0;      // 1-based line in the manifest file
};

// The kinds a manifest line may name.
const std::vector<std::string>& manifestKinds();

// Parses the whole stream. On a malformed line returns false with
// "line N: ..." in error; duplicate paths are malformed too.
bool parseManifest(std::istream& in, std::vector<ManifestEntry>& entries, std::string& error);

}  // namespace assetgen

// manifest.cpp: strict line parser for the asset manifest.
#include "tools/assetgen/manifest.h"

#include <algorithm>
#include <set>

namespace assetgen {
namespace {

// Turns the manifest stream into entries, one trimmed line at a time, and stops at the first bad
// one. parseManifest keeps the line count and the set of paths already seen, while parseLine
// splits a line and checks its kind and then its path. Entries read before a failure stay in the
// vector, so its contents count only when the result is true.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A pack path must stay inside the pack: relative, no empty or ".." parts.
bool safeRelativePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string::npos) return false;
  size_t start = 0;
  // For "a/b" the parts are "a" and "b", and start then becomes 4, past the size of 3, which ends
  // the loop. A doubled slash gives an empty part and is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

bool parseLine(const std::string& text, ManifestEntry& entry, std::string& why) {
  // Only the first blank separates, so later ones stay in the path.
  size_t space = text.find_first_of(" \t");
  if (space == std::string::npos) {
    why = "expected \"<kind> <path>\"";
    return false;
  }
  entry.kind = text.substr(0, space);
  entry.path = trim(text.substr(space + 1));
  const auto& kinds = manifestKinds();
  if (std::find(kinds.begin(), kinds.end(), entry.kind) == kinds.end()) {
    why = "unknown kind \"" + entry.kind + "\"";
    return false;
  }
  if (!safeRelativePath(entry.path)) {
    why = "bad path \"" + entry.path + "\" (must be relative, without \"..\")";
    return false;
  }
  return true;
}

}  // namespace

const std::vector<std::string>& manifestKinds() {
  static const std::vector<std::string> kinds = {
      "sheet", "sheet-picture", "picture",     "particle", "particle-texture",
      "font",  "bmfont",        "bmfont-page", "text",     "sound",
      "music", "icon"};
  return kinds;
}

bool parseManifest(std::istream& in, std::vector<ManifestEntry>& entries, std::string& error) {
  std::set<std::string> seen;
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Counted before blanks and comments are skipped, so messages match the file.
    ++lineNo;
    std::string text = trim(raw);
    if (text.empty() || text.front() == '#') continue;
    ManifestEntry entry;
    entry.line = lineNo;
    std::string why;
    if (!parseLine(text, entry, why)) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    // The set stores its own copy, so moving the entry afterwards does not disturb it.
    if (!seen.insert(entry.path).second) {
      error = "line " + std::to_string(lineNo) + ": duplicate path \"" + entry.path + "\"";
      return false;
    }
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace assetgen

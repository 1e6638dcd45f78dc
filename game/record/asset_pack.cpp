// asset_pack.cpp: hashing the asset folder. Names and contents of regular
// files are hashed in sorted order (a picture by its size); links are not
// followed, and a file is read in pieces, so an odd pack costs time but never
// much memory.
#include "game/record/asset_pack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "engine/media/asset_path.h"

namespace zorvane {
namespace {

namespace fs = std::filesystem;

// The name under which the loose files of the root are hashed together, beside the entries named
// after folders.
constexpr const char* kTopLevel = "top-level";
// Folders that do not shape the fight.
const std::set<std::string>& leftOut() {
  // Only names directly in the pack's root are compared with these; a folder called "icons" deeper
  // down is hashed like its neighbours.
  static const std::set<std::string> names = {"sounds", "icons"};
  return names;
}

// 64-bit FNV-1a: each byte is xored in and then multiplied, wrapping at 64 bits. The result
// depends on the order of the bytes but not on how they are split between calls, so a file may be
// added in pieces.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void add(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<unsigned char>(p[i]);
      h *= 0x100000001b3ull;
    }
  }
  // The closing zero byte keeps neighbouring strings apart: "ab" then "c" hashes differently from
  // "a" then "bc".
  void add(const std::string& s) { add(s.data(), s.size() + 1); }  // with its end
};

// The caller makes sure that at + 1 is inside `b`. The casts matter where char is signed: a byte
// of 0xFF would otherwise spread ones over the upper bits.
uint32_t be16(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
         static_cast<unsigned char>(b[at + 1]);
}
// Goes from the last byte down, as the lowest comes first: the three bytes 3F 01 00 give 0x13F,
// which is 319.
uint32_t le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
  return v;
}

// Width and height from a PNG, JPEG or WebP header, or nothing.
std::optional<std::pair<uint32_t, uint32_t>> pictureSize(const std::string& b) {
  // The two sizes are four bytes each, at 16 and 20, hence the 24 bytes asked for.
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
    return std::pair{be16(b, 16) << 16 | be16(b, 18), be16(b, 20) << 16 | be16(b, 22)};
  // The furthest byte read in the three WebP forms is 29, hence the 30 bytes asked for.
  if (b.size() >= 30 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WEBP") == 0) {
    // The mask keeps the 14 bits of the size and drops the two scaling bits above them.
    if (b.compare(12, 4, "VP8 ") == 0)
      return std::pair{le(b, 26, 2) & 0x3FFF, le(b, 28, 2) & 0x3FFF};
    // Here and in VP8X the file stores each size less one, so a stored 319 means 320.
    if (b.compare(12, 4, "VP8L") == 0) {
      const uint32_t bits = le(b, 21, 4);
      return std::pair{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
    }
    if (b.compare(12, 4, "VP8X") == 0) return std::pair{le(b, 24, 3) + 1, le(b, 27, 3) + 1};
    return std::nullopt;
  }
  if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF ||
      static_cast<unsigned char>(b[1]) != 0xD8)
    return std::nullopt;
  // Walks the JPEG segments. A segment's length counts its own two bytes but not the two of the
  // marker: one at 2 with length 16 is followed by the next at 20. The bound of nine bytes covers
  // the width read at at + 7.
  for (size_t at = 2; at + 9 <= b.size() && static_cast<unsigned char>(b[at]) == 0xFF;
       at += 2 + be16(b, at + 2)) {
    const unsigned marker = static_cast<unsigned char>(b[at + 1]);
    // These markers open a frame header, which holds the height before the width. C4, C8 and CC
    // lie in the same range but mark other things.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return std::pair{be16(b, at + 7), be16(b, at + 5)};
  }
  return std::nullopt;
}

// A picture shapes the fight by its size alone, so it is hashed by that: the
// page's pack, which holds the same pictures as WebP, is the same pack.
void addFile(Fnv& hash, const fs::path& path, const std::string& name) {
  // The name goes in first, so a renamed file changes the hash even when its contents do not.
  hash.add(name);
  std::ifstream in(path, std::ios::binary);
  char piece[1 << 16];
  in.read(piece, sizeof piece);
  const std::string head(piece, static_cast<size_t>(in.gcount()));
  if (const auto size = pictureSize(head)) {
    hash.add("picture " + std::to_string(size->first) + "x" + std::to_string(size->second));
    return;
  }
  hash.add(head.data(), head.size());
  // The last piece is usually short, which makes read() fail although bytes arrived; gcount() lets
  // that piece in and ends the loop at the next, empty read.
  while (in.read(piece, sizeof piece) || in.gcount() > 0)
    hash.add(piece, static_cast<size_t>(in.gcount()));
}

uint64_t hashFolder(const fs::path& folder) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  // is_regular_file looks through a link, so links need the test of their own; the iterator by
  // default does not enter linked folders.
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec))
      files.emplace_back(fs::relative(it->path(), folder, ec).generic_string(), it->path());
  // The order of a directory walk is not specified, and the hash depends on order, so the same
  // files could hash differently without this sort.
  std::sort(files.begin(), files.end());
  Fnv hash;
  for (const auto& [name, path] : files) addFile(hash, path, name);
  return hash.h;
}

PackHashes hashPack(const fs::path& root) {
  PackHashes hashes;
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) entries.push_back(entry);
  std::sort(entries.begin(), entries.end());
  Fnv topLevel;
  bool anyTop = false;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // The link test has to come before is_directory and is_regular_file, which would answer for
    // the link's target.
    if (entry.is_symlink(ec) || leftOut().count(name)) continue;
    if (entry.is_directory(ec)) {
      hashes.emplace_back(name, hashFolder(entry.path()));
    } else if (entry.is_regular_file(ec)) {
      addFile(topLevel, entry.path(), name);
      anyTop = true;
    }
  }
  // A root without loose files gets no such entry, so it differs from a pack that has some by a
  // missing name.
  if (anyTop) hashes.emplace_back(kTopLevel, topLevel.h);
  return hashes;
}

}  // namespace

const PackHashes& fightPackHashes() {
  // Each root is hashed once per process, so files changed later are not noticed. Entries of a
  // std::map stay in place, so a reference returned earlier holds after another root is added.
  static std::map<std::string, PackHashes> byRoot;
  const std::string& root = eng::getAssetRoot();
  auto it = byRoot.find(root);
  if (it == byRoot.end()) it = byRoot.emplace(root, hashPack(root)).first;
  return it->second;
}

std::vector<std::string> differingFolders(const PackHashes& recorded, const PackHashes& here) {
  std::map<std::string, uint64_t> a(recorded.begin(), recorded.end()), b(here.begin(), here.end());
  std::vector<std::string> differ;
  // Recorded a=1, b=2 against a local b=3, c=4 gives a, b and c: the first loop finds the missing
  // and the changed, the second those found only here. No name comes twice.
  for (const auto& [name, hash] : a)
    if (!b.count(name) || b[name] != hash) differ.push_back(name);
  for (const auto& [name, hash] : b)
    if (!a.count(name)) differ.push_back(name);
  std::sort(differ.begin(), differ.end());
  return differ;
}

}  // namespace zorvane

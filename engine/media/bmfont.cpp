// bmfont.cpp: the .fnt text reader and the font cache.
#include "engine/media/bmfont.h"

#include <charconv>

#include "engine/media/asset_path.h"
#include "engine/media/texture_cache.h"

namespace eng {
namespace {

// Reads .fnt text line by line into a font and caches loaded fonts by path. Each line is split
// into a tag and string views of its pairs, and the numbers are range-checked before they are
// stored. Checks that span lines, such as glyphs naming a page that exists, wait until the whole
// text is read. Only a font that passes them gets its page textures loaded and enters the cache.
constexpr size_t kMaxFontBytes = 4u << 20;
constexpr int kMaxPages = 16;
constexpr size_t kMaxGlyphs = 65536;
constexpr int kMaxCoordinate = 8192;

// One line as its tag and key=value pairs; values may be quoted.
struct Line {
  // These views point into the text being parsed, which must outlive the Line.
  std::string_view tag;
  std::vector<std::pair<std::string_view, std::string_view>> pairs;

  // With a repeated key the first pair wins; null means the key is absent.
  const std::string_view* find(std::string_view key) const {
    for (const auto& [k, v] : pairs)
      if (k == key) return &v;
    return nullptr;
  }
};

// Splits a line such as: char id=65 x=10. This gives the tag "char" and the pairs id/65 and x/10.
// A blank line succeeds with an empty tag, which parseBMFont ignores like any tag it does not
// know.
bool splitLine(std::string_view s, Line& line) {
  line = {};
  size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
  };
  skip();
  size_t start = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
  line.tag = s.substr(start, i - start);
  for (skip(); i < s.size(); skip()) {
    size_t eq = s.find('=', i);
    if (eq == std::string_view::npos) return false;
    std::string_view key = s.substr(i, eq - i);
    i = eq + 1;
    size_t vstart = i, vend;
    // A quoted value may contain spaces, and its quotes are left out of the view. A missing
    // closing quote fails the line.
    if (i < s.size() && s[i] == '"') {
      vend = s.find('"', i + 1);
      if (vend == std::string_view::npos) return false;
      vstart = i + 1;
      i = vend + 1;
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
      vend = i;
    }
    line.pairs.emplace_back(key, s.substr(vstart, vend - vstart));
  }
  return true;
}

// Writes out only on success. A missing optional key also returns true and leaves out at the
// caller's default.
bool getInt(const Line& line, std::string_view key, int& out, int lo, int hi,
            bool required = true) {
  const std::string_view* v = line.find(key);
  if (!v) return !required;
  int n = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  // The end check refuses trailing characters, so "12px" fails instead of reading as 12.
  if (ec != std::errc() || end != v->data() + v->size() || n < lo || n > hi) return false;
  out = n;
  return true;
}

bool readGlyph(const Line& line, BMFont& font, std::string& error) {
  int id = 0;
  BMGlyph g;
  const int m = kMaxCoordinate;
  if (!getInt(line, "id", id, 0, 0x10FFFF) || !getInt(line, "x", g.x, 0, m) ||
      !getInt(line, "y", g.y, 0, m) || !getInt(line, "width", g.width, 0, m) ||
      !getInt(line, "height", g.height, 0, m) || !getInt(line, "xoffset", g.xoffset, -m, m) ||
      !getInt(line, "yoffset", g.yoffset, -m, m) || !getInt(line, "xadvance", g.xadvance, -m, m) ||
      !getInt(line, "page", g.page, 0, kMaxPages - 1, false))
    return error = "bad char line", false;
  // Tested before the insert, so once the table is full even a repeated id is refused. Below the
  // limit a repeated id replaces the earlier glyph.
  if (font.glyphs.size() >= kMaxGlyphs) return error = "too many chars", false;
  font.glyphs[uint32_t(id)] = g;
  return true;
}

}  // namespace

int BMFont::kerningFor(uint32_t first, uint32_t second) const {
  if (kerning.empty()) return 0;
  // Must pack the pair exactly as parseBMFont does, with first in the high 32 bits. The order
  // matters: (65, 86) and (86, 65) are different keys.
  auto it = kerning.find(uint64_t(first) << 32 | second);
  return it == kerning.end() ? 0 : it->second;
}

// On failure out may hold the part parsed so far, so it is usable only when this returns true.
bool parseBMFont(std::string_view text, const std::string& folder, BMFont& out,
                 std::string& error) {
  out = {};
  Line line;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (!splitLine(raw, line)) return error = "malformed line", false;
    if (line.tag == "common") {
      if (!getInt(line, "lineHeight", out.lineHeight, 1, kMaxCoordinate))
        return error = "bad lineHeight", false;
    } else if (line.tag == "page") {
      int id = 0;
      const std::string_view* file = line.find("file");
      if (!getInt(line, "id", id, 0, kMaxPages - 1) || !file || file->empty())
        return error = "bad page line", false;
      // Page lines may come in any order. Page 2 arriving first makes three entries, with 0 and 1
      // empty until their own lines fill them; the gap check below catches those that stay empty.
      if (out.pageFiles.size() <= size_t(id)) out.pageFiles.resize(size_t(id) + 1);
      out.pageFiles[size_t(id)] = folder + std::string(*file);
    } else if (line.tag == "char") {
      if (!readGlyph(line, out, error)) return false;
    } else if (line.tag == "kerning") {
      int a = 0, b = 0, amount = 0;
      if (!getInt(line, "first", a, 0, 0x10FFFF) || !getInt(line, "second", b, 0, 0x10FFFF) ||
          !getInt(line, "amount", amount, -kMaxCoordinate, kMaxCoordinate))
        return error = "bad kerning line", false;
      out.kerning[uint64_t(a) << 32 | uint32_t(b)] = amount;
    }
  }
  if (out.lineHeight <= 0) return error = "no common line", false;
  if (out.pageFiles.empty()) return error = "no page", false;
  for (const auto& f : out.pageFiles)
    if (f.empty()) return error = "page ids have a gap", false;
  // Checked after the loop because a char line may come before the page line it refers to.
  for (const auto& [id, g] : out.glyphs)
    if (size_t(g.page) >= out.pageFiles.size()) return error = "char on a missing page", false;
  return true;
}

std::shared_ptr<const BMFont> loadBMFont(std::string_view path, std::string& error) {
  // Allocated once and never deleted, so no destructor releases the cached textures at exit.
  static auto* cache = new std::unordered_map<std::string, std::shared_ptr<const BMFont>>;
  std::string key(path);
  // Only successful loads are stored, so a font that failed is read again on the next call.
  if (auto it = cache->find(key); it != cache->end()) return it->second;
  std::string bytes;
  auto font = std::make_shared<BMFont>();
  if (!readAssetFile(key, bytes, error, kMaxFontBytes) ||
      !parseBMFont(bytes, assetFolderOf(key), *font, error))
    return nullptr;
  // Keeps the order of pageFiles, so that a glyph's page number indexes both lists.
  for (const std::string& page : font->pageFiles)
    font->pages.push_back(TextureCache::get().addImage(page));
  (*cache)[key] = font;
  return font;
}

}  // namespace eng

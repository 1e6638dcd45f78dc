// plist.cpp: XML property lists read with pugixml into PlistValue trees.
#include "engine/media/plist.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "engine/media/asset_path.h"

namespace eng {
namespace {

// Turns plist text into a PlistValue tree in two stages: pugixml parses the whole document, then a
// Reader walks its nodes recursively and fills the tree in place. Each parse has its own Reader,
// which holds the element count and the first error; parsePlist passes that error on and empties
// the root again, so a failed parse leaves no partial tree. One number parser serves the reader,
// asNumber on strings and the brace-string reader, so they accept the same spellings.
constexpr int kMaxDepth = 32;
constexpr size_t kMaxElements = 1u << 20;

bool parseNumber(std::string_view s, double& out) {
  while (!s.empty() && std::strchr(" \t\r\n", s.front())) s.remove_prefix(1);
  while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.remove_suffix(1);
  // The length limit keeps the copy and its terminator inside buf; strtod needs the terminator,
  // which a string_view does not promise.
  if (s.empty() || s.size() > 64) return false;
  char buf[72];
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = '\0';
  char* end = nullptr;
  double v = std::strtod(buf, &end);
  // strtod stops at the first character it cannot use, so "12px" fails the end test; "nan" and an
  // overflowing "1e999" fail isfinite. out is untouched on failure.
  if (end != buf + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

struct Reader {
  size_t elements = 0;
  std::string error;

  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  bool read(const pugi::xml_node& node, PlistValue& out, int depth) {
    // The top value has depth 0, so 33 levels pass and the next fails. This bounds the recursion
    // through read and readDict.
    if (depth > kMaxDepth) return fail("nesting too deep");
    if (++elements > kMaxElements) return fail("too many elements");
    std::string_view name = node.name();
    using K = PlistValue::Kind;
    if (name == "dict") return readDict(node, out, depth);
    if (name == "array") {
      out.kind = K::Array;
      for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        // The child is read straight into its final slot. The reference stays valid because the
        // nested call grows only the child's own vectors.
        out.array.emplace_back();
        if (!read(c, out.array.back(), depth + 1)) return false;
      }
      return true;
    }
    if (name == "true" || name == "false") {
      out.kind = K::Boolean;
      out.number = name == "true" ? 1 : 0;
      return true;
    }
    // Without a text child this is empty, which is fine for a string but fails as a number.
    out.text = node.child_value();
    if (name == "string") return out.kind = K::String, true;
    if (name == "data") return out.kind = K::Data, true;
    if (name == "date") return out.kind = K::Date, true;
    if (name == "integer" || name == "real") {
      out.kind = name == "integer" ? K::Integer : K::Real;
      if (!parseNumber(out.text, out.number)) return fail("bad number \"" + out.text + "\"");
      return true;
    }
    return fail("unknown element <" + std::string(name) + ">");
  }

  bool readDict(const pugi::xml_node& node, PlistValue& out, int depth) {
    out.kind = PlistValue::Kind::Dict;
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() != pugi::node_element) continue;
      if (std::string_view(c.name()) == "key") {
        if (haveKey) return fail("key \"" + key + "\" without a value");
        key = c.child_value();
        haveKey = true;
        continue;
      }
      if (!haveKey) return fail("dict value without a key");
      // haveKey, not an empty key, tells whether a key is pending, so an empty key is accepted and
      // the moved-from string is not read before its next assignment.
      out.dict.push_back({std::move(key), PlistValue{}});
      haveKey = false;
      if (!read(c, out.dict.back().value, depth + 1)) return false;
    }
    return haveKey ? fail("key \"" + key + "\" without a value") : true;
  }
};

}  // namespace

// Duplicate keys are all stored; the first one wins here. The pointer leads into dict and dies
// when dict reallocates.
const PlistValue* PlistValue::find(std::string_view key) const {
  for (const auto& [k, v] : dict)
    if (k == key) return &v;
  return nullptr;
}

double PlistValue::asNumber(double fallback) const {
  switch (kind) {
    case Kind::Integer:
    case Kind::Real:
    case Kind::Boolean:
      return number;
    case Kind::String: {
      double v;
      return parseNumber(text, v) ? v : fallback;
    }
    default:
      return fallback;
  }
}

bool PlistValue::asBool(bool fallback) const {
  if (kind == Kind::Boolean || kind == Kind::Integer || kind == Kind::Real) return number != 0;
  if (kind == Kind::String) {
    if (text == "true" || text == "YES" || text == "1") return true;
    if (text == "false" || text == "NO" || text == "0") return false;
  }
  return fallback;
}

bool parsePlist(std::string_view xml, PlistValue& root, std::string& error) {
  root = {};
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default);
  if (!res) {
    error = std::string("not well-formed XML: ") + res.description();
    return false;
  }
  pugi::xml_node plist = doc.child("plist");
  if (!plist) {
    error = "no <plist> element";
    return false;
  }
  // Text directly inside the plist element is a node too, so the search asks for an element.
  pugi::xml_node top =
      plist.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; });
  if (!top) {
    error = "empty <plist>";
    return false;
  }
  Reader reader;
  if (!reader.read(top, root, 0)) {
    error = reader.error;
    root = {};
    return false;
  }
  return true;
}

bool loadPlistFile(std::string_view assetPath, PlistValue& root, std::string& error) {
  std::string bytes;
  return readAssetFile(assetPath, bytes, error) && parsePlist(bytes, root, error);
}

// Braces only separate, their nesting is not checked: "{{1,2},{3,4}}" gives 1, 2, 3, 4.
bool parseBraceNumbers(std::string_view text, float* out, int count) {
  int found = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    size_t end = text.find_first_of("{},", i);
    if (end == std::string_view::npos) end = text.size();
    double v;
    // The count is tested before the write, so a surplus number cannot run past out. On failure
    // out may already hold the earlier numbers.
    if (found == count || !parseNumber(text.substr(i, end - i), v)) return false;
    out[found++] = static_cast<float>(v);
    i = end;
  }
  return found == count;
}

}  // namespace eng

// plist.h: a small reader for XML property lists (sprite-sheet frame lists and
// particle definitions). The tree is plain values; reading is strict and
// bounded (file size, nesting depth, element count) so any input is safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"

namespace eng {

struct PlistEntry;

struct PlistValue {
  enum class Kind { String, Integer, Real, Boolean, Data, Date, Array, Dict };

  Kind kind = Kind::String;
  std::string text;   // string, data (base64 as written) and date contents
  double number = 0;  // integer and real; booleans as 0 or 1
  std::vector<PlistValue> array;
  // A dict's entries in file order. Its own entry type, since a pair holding
  // this still incomplete type may not be named here.
  std::vector<PlistEntry> dict;

  // The entry of a dict under `key`, or null (also when this is no dict).
  const PlistValue* find(std::string_view key) const;
  // Numbers, booleans and numeric strings as a number; anything else gives `fallback`.
  double asNumber(double fallback = 0) const;
  bool asBool(bool fallback = false) const;
};

struct PlistEntry {
  std::string key;
  PlistValue value;
};

// Parses plist XML text. The root is the plist's single top-level value.
bool parsePlist(std::string_view xml, PlistValue& root, std::string& error);
// Reads and parses an asset file (at most 16 MiB).
bool loadPlistFile(std::string_view assetPath, PlistValue& root, std::string& error);

// Reads the numbers of a texture-packer brace string such as "{{1,2},{3,4}}"
// into out; true when exactly `count` finite numbers are found.
bool parseBraceNumbers(std::string_view text, float* out, int count);

}  // namespace eng

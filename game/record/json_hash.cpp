// json_hash.cpp: the compact JSON text, byte for byte as nlohmann writes it,
// fed to FNV-1a. Numbers use nlohmann's own shortest float form; strings that
// need more than the two plain escapes go through nlohmann's own escaping.
#include "game/record/json_hash.h"

#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace zorvane {
namespace {

// Printable ASCII, written as it stands apart from the quote and backslash.
bool plainAscii(std::string_view s) {
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7f) return false;
  }
  return true;
}

}  // namespace

void JsonHashWriter::open(char bracket) {
  separate();
  put(bracket);
  if (depth_ < kMaxDepth) ++depth_;
  hasItem_[depth_] = false;
}

void JsonHashWriter::close(char bracket) {
  put(bracket);
  if (depth_ > 0) --depth_;
}

// A comma before every member but the first; none between a key and its value.
void JsonHashWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (depth_ == 0) return;
  if (hasItem_[depth_]) put(',');
  hasItem_[depth_] = true;
}

void JsonHashWriter::key(std::string_view name) {
  separate();
  quoted(name);
  put(':');
  afterKey_ = true;
}

void JsonHashWriter::null() {
  separate();
  put("null");
}

void JsonHashWriter::boolean(bool b) {
  separate();
  put(b ? std::string_view("true") : std::string_view("false"));
}

void JsonHashWriter::integer(int64_t n) {
  separate();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  put(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void JsonHashWriter::unsignedInteger(uint64_t n) {
  separate();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  put(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void JsonHashWriter::number(double x) {
  separate();
  if (!std::isfinite(x)) {
    put("null");
    return;
  }
  std::array<char, 64> digits;
  const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), x);
  put(std::string_view(digits.data(), static_cast<size_t>(end - digits.data())));
}

void JsonHashWriter::text(std::string_view s) {
  separate();
  quoted(s);
}

void JsonHashWriter::quoted(std::string_view s) {
  if (!plainAscii(s)) {
    // Control characters and UTF-8 (or bytes that are not UTF-8): rare, so
    // nlohmann escapes them, exactly as the dump does.
    put(nlohmann::json(std::string(s))
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return;
  }
  put('"');
  for (const char c : s) {
    if (c == '"' || c == '\\') put('\\');
    put(c);
  }
  put('"');
}

}  // namespace zorvane

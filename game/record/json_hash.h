// json_hash.h: FNV-1a over the compact JSON text of a document, computed as
// the document is written, without building the document or its text. The
// bytes hashed are those nlohmann's dump(-1, ' ', false, replace) writes for
// the same document, so the hash of a world written here equals the hash of
// its dump's text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zorvane {

inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// The writer's calls mirror the document: begin/end of objects and arrays,
// key before each member of an object, one value call per value.
class JsonHashWriter {
 public:
  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name);
  void null();
  void boolean(bool b);
  void integer(int64_t n);
  void unsignedInteger(uint64_t n);
  void number(double x);
  void text(std::string_view s);

  uint64_t hash() const { return hash_; }

 private:
  static constexpr int kMaxDepth = 16;  // the world nests five deep
  void open(char bracket);
  void close(char bracket);
  void separate();
  void put(char c) {
    hash_ ^= static_cast<unsigned char>(c);
    hash_ *= kFnvPrime;
  }
  void put(std::string_view bytes) {
    for (const char c : bytes) put(c);
  }
  void quoted(std::string_view s);

  uint64_t hash_ = kFnvOffset;
  std::array<bool, kMaxDepth + 1> hasItem_{};  // per open container: a member was written
  int depth_ = 0;
  bool afterKey_ = false;  // the next value follows its key, no comma
};

}  // namespace zorvane

// codec.cpp: base64 decoding and zlib inflation.
#include "engine/media/codec.h"

#include <zlib.h>

#include <array>
#include <climits>
#include <cstdint>

namespace eng {
namespace {

// Decodes base64 text and inflates gzip or zlib data into strings. The base64 side looks each
// character up in a table built at compile time, where -1 marks bytes outside the alphabet. The
// zlib side works through a fixed chunk, so the output cap is tested before each append.
constexpr std::array<int8_t, 256> makeBase64Table() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr auto kBase64 = makeBase64Table();

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

bool decodeBase64(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  size_t padding = 0;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    int v = kBase64[static_cast<unsigned char>(c)];
    if (v < 0 || padding > 0) return false;  // stray byte, or data after padding
    // Only the lowest bits still waiting are used; older ones shift out of the top harmlessly.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // "TWE=" carries 18 bits, giving two bytes with 2 bits left over. Six bits left over mean a lone
  // final character, too little for a byte, so the text is refused.
  return padding <= 2 && bits < 6;
}

bool looksCompressed(std::string_view b) {
  if (b.size() < 2) return false;
  auto u0 = static_cast<unsigned char>(b[0]), u1 = static_cast<unsigned char>(b[1]);
  if (u0 == 0x1f && u1 == 0x8b) return true;              // gzip
  // The two header bytes read as a big-endian number must be a multiple of 31: 0x78 0x9c is 30876,
  // or 31 * 996.
  return (u0 & 0x0f) == 8 && ((u0 << 8) | u1) % 31 == 0;  // zlib, deflate method
}

bool inflateBytes(std::string_view bytes, std::string& out, size_t maxOut) {
  out.clear();
  // zlib counts its input in a uInt, so a larger size would be cut short by the cast below.
  if (bytes.size() > UINT_MAX) return false;
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;  // +32: detect gzip or zlib
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  char chunk[65536];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(chunk);
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    size_t produced = sizeof chunk - zs.avail_out;
    // The loop leaves by break rather than return so that inflateEnd runs and releases zlib's
    // state.
    if (out.size() + produced > maxOut) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.append(chunk, produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) rc = Z_DATA_ERROR;  // truncated
  }
  inflateEnd(&zs);
  // Only a stream that reached its end counts; otherwise the partial output is dropped.
  if (rc != Z_STREAM_END) out.clear();
  return rc == Z_STREAM_END;
}

}  // namespace eng

// codec.h: the two byte codecs asset files use: base64 text and zlib/gzip
// compression (pictures embedded in particle definitions). Both are strict and
// bounded: bad input returns false, output never grows past a cap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Decodes standard base64; whitespace is skipped, padding is optional.
bool decodeBase64(std::string_view text, std::string& out);

// True when the bytes start like a gzip or zlib stream.
bool looksCompressed(std::string_view bytes);
// Inflates a gzip or zlib stream (detected from its header) of at most maxOut bytes.
bool inflateBytes(std::string_view bytes, std::string& out, size_t maxOut);

}  // namespace eng

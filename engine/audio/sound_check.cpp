// sound_check.cpp: whether a sound file's bytes are whole. Decoders play a
// cut-off file without a word, so the structure is walked here: RIFF chunks,
// Ogg pages and MPEG audio frames must each end inside the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/sound_engine.h"

namespace eng {
namespace {

uint32_t le32(std::string_view b, size_t at) {
  const auto u = [&](size_t k) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k]));
  };
  return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

unsigned byteAt(std::string_view b, size_t at) {
  return static_cast<unsigned char>(b[at]);
}

// RIFF: chunks of an id, a little-endian size and the data (padded to even);
// a "fmt " chunk, and a "data" chunk that is all there.
bool checkWav(std::string_view b, std::string& why) {
  bool format = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id = b.substr(at, 4);
    const uint64_t size = le32(b, at + 4);
    if (at + 8 + size > b.size()) {
      why = "ends inside its \"" + std::string(id) + "\" chunk";
      return false;
    }
    if (id == "fmt ") format = true;
    if (id == "data") {
      if (format) return true;
      why = "sound data comes before its format";
      return false;
    }
    at += 8 + size + (size & 1);
  }
  why = format ? "no sound data" : "no sound format";
  return false;
}

// Ogg: pages of a 27-byte header, a segment table and the segments.
bool checkOgg(std::string_view b, std::string& why) {
  size_t at = 0;
  while (at < b.size()) {
    if (at + 27 > b.size() || b.substr(at, 4) != "OggS") {
      why = "ends inside an Ogg page header";
      return false;
    }
    const size_t segments = byteAt(b, at + 26);
    if (at + 27 + segments > b.size()) {
      why = "ends inside an Ogg page header";
      return false;
    }
    size_t body = 0;
    for (size_t k = 0; k < segments; ++k) body += byteAt(b, at + 27 + k);
    at += 27 + segments + body;
    if (at > b.size()) {
      why = "ends inside an Ogg page";
      return false;
    }
  }
  return true;
}

// The length of the MPEG audio frame whose header starts at `at`, or 0 when
// no valid header is there (or its bit rate is free and so unknown).
size_t mpegFrameLength(std::string_view b, size_t at) {
  if (at + 4 > b.size() || byteAt(b, at) != 0xFF || (byteAt(b, at + 1) & 0xE0) != 0xE0) return 0;
  const unsigned version = (byteAt(b, at + 1) >> 3) & 3;  // 0 2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
  const unsigned layer = (byteAt(b, at + 1) >> 1) & 3;    // 1 III, 2 II, 3 I
  const unsigned rateIndex = byteAt(b, at + 2) >> 4;
  const unsigned sampleIndex = (byteAt(b, at + 2) >> 2) & 3;
  const unsigned padding = (byteAt(b, at + 2) >> 1) & 1;
  if (version == 1 || layer == 0 || rateIndex == 0 || rateIndex == 15 || sampleIndex == 3) return 0;
  static constexpr uint16_t kRates[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 II, III
  };
  static constexpr uint32_t kSampleRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const unsigned table = mpeg1 ? 3 - layer : layer == 3 ? 3 : 4;
  const uint32_t bitRate = kRates[table][rateIndex] * 1000u;
  const uint32_t sampleRate = kSampleRates[sampleIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  if (layer == 3) return (12 * bitRate / sampleRate + padding) * 4;
  const uint32_t perFrame = layer == 1 && !mpeg1 ? 72 : 144;
  return perFrame * bitRate / sampleRate + padding;
}

// What may follow the last MPEG audio frame: nothing, the tags players
// write at the end (ID3v1, APE, Lyrics3) or zero padding.
bool isMpegTrailer(std::string_view rest) {
  for (const std::string_view tag : {"TAG", "APETAGEX", "LYRICS"})
    if (rest.starts_with(tag)) return true;
  return rest.find_first_not_of('\0') == std::string_view::npos;
}

// MPEG audio: an ID3v2 tag may come first; then frames follow one another
// to the end of the file, or to a trailing tag. A frame cut off by the end
// of the file, or bytes that are neither frames nor a tag, are a fault.
bool checkMp3(std::string_view b, std::string& why) {
  size_t at = 0;
  if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
    const size_t tag = (byteAt(b, 6) & 0x7F) << 21 | (byteAt(b, 7) & 0x7F) << 14 |
                       (byteAt(b, 8) & 0x7F) << 7 | (byteAt(b, 9) & 0x7F);
    at = 10 + tag + ((byteAt(b, 5) & 0x10) ? 10 : 0);
  }
  size_t frames = 0;
  for (size_t length; (length = mpegFrameLength(b, at)) != 0; ++frames) {
    if (at + length > b.size()) {
      why = "ends inside an MPEG audio frame";
      return false;
    }
    at += length;
  }
  if (frames == 0 && at >= b.size()) {
    why = "no MPEG audio frame";
    return false;
  }
  if (!isMpegTrailer(b.substr(std::min(at, b.size())))) {
    why = frames == 0 ? "no MPEG audio frame" : "holds no MPEG audio frames after its first part";
    return false;
  }
  return true;
}

}  // namespace

bool checkSoundData(std::string_view bytes, SoundFormat format, std::string& why) {
  switch (format) {
    case SoundFormat::Wav:
      return checkWav(bytes, why);
    case SoundFormat::Ogg:
      return checkOgg(bytes, why);
    case SoundFormat::Mp3:
      return checkMp3(bytes, why);
    case SoundFormat::Unknown:
      break;
  }
  why = "not a WAV, OGG or MP3 sound";
  return false;
}

}  // namespace eng

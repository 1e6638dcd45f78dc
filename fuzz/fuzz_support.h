// fuzz_support.h: what the fuzz targets share: a scratch asset folder of the
// process's own, where a target writes the input as the file a parser reads
// by path, and quiet debug output.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/media/asset_path.h"

namespace zorvane::fuzz {

// The scratch folder, made on first use and set as the asset root.
inline const std::string& scratchFolder() {
  static const std::string folder = [] {
    // The runner's folder when it names one (it removes it afterwards), else
    // a new one, in memory where there is such a place: a write per input.
    const char* given = std::getenv("ZORVANE_FUZZ_SCRATCH");
    std::string path = given && *given                 ? given
                       : access("/dev/shm", W_OK) == 0 ? "/dev/shm/zorvane-fuzz-XXXXXX"
                                                       : "/tmp/zorvane-fuzz-XXXXXX";
    if (!(given && *given) && !mkdtemp(path.data())) std::abort();
    eng::setAssetRoot(path);
    eng::setDebugQuiet(true);
    return path;
  }();
  return folder;
}

// Writes the input as `name` in the scratch folder; returns the full path.
inline std::string writeScratch(std::string_view name, const uint8_t* data, size_t size) {
  const std::string path = scratchFolder() + "/" + std::string(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

inline std::string_view textOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zorvane::fuzz

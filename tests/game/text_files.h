// text_files.h: whole-file reads and writes for the tests that run the game
// as a process and look at what it wrote (dumps, event logs, replays).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace zorvane::testing {

// The whole file, or "" when it cannot be read.
inline std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

}  // namespace zorvane::testing

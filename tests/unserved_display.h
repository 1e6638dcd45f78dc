// unserved_display.h: the number of an X display nothing serves on this
// machine (no socket, no lock file), for tests of a DISPLAY left over from an
// old session. Other programs on a shared machine start X servers of their
// own, so no fixed number can be counted on.
#pragma once

#include <filesystem>
#include <string>

namespace zorvane::testing {

inline int unservedDisplay() {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 297;; ++n) {
    const std::string id = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + id, ec) && !fs::exists("/tmp/.X" + id + "-lock", ec))
      return n;
  }
}

}  // namespace zorvane::testing

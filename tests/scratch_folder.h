// scratch_folder.h: the test process's own temporary folder, made on first
// use and removed with everything in it when the process ends, so test runs
// leave nothing behind. The process id keeps suites that run in parallel
// apart; a forked child leaves the folder to its parent.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace zorvane::testing {

// <temporary folder>/zorvane-tests-<process id>/, ending in '/'.
inline const std::string& scratchFolder() {
  struct Folder {
    pid_t owner = getpid();
    std::string path = ::testing::TempDir() + "zorvane-tests-" + std::to_string(getpid()) + "/";
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() {
      std::error_code ignored;
      if (getpid() == owner) std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}

}  // namespace zorvane::testing

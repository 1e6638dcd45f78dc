// data_folder.h: removing a data folder a test gave the game. The background
// progress writer may still be writing into it (the menus' saves are queued),
// so every write is finished first: a folder removed under the writer is
// "Directory not empty", or a save lands in a folder that is gone.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "game/progress/progress_files.h"

namespace zorvane::testing {

inline void removeDataFolder(const std::string& path) {
  progress::flushWrites();
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

}  // namespace zorvane::testing

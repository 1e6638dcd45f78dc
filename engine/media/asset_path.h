// asset_path.h: every asset is named by a path relative to one asset folder.
// The folder defaults to `assets` next to the executable, or for an installed
// game ../share/zorvane/assets from it, and can be moved by the ZORVANE_ASSETS
// environment variable or by setAssetRoot (command line).
// Relative paths that are absolute or climb out with ".." are refused, so no
// data file can make the game read outside its assets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Upper bound on any asset file we read whole (pictures, lists, fonts).
inline constexpr size_t kMaxAssetBytes = 16u << 20;

void setAssetRoot(std::string path);
const std::string& getAssetRoot();

// True for a non-empty relative path without ".." components.
bool isSafeAssetPath(std::string_view relative);
// The full path of an asset, or "" (with a warning) when the path is refused.
std::string resolveAssetPath(std::string_view relative);

// The folder part of a relative path, ending in '/', or "" at the root.
std::string assetFolderOf(std::string_view relative);

// Reads a whole asset file of at most maxBytes. On failure returns false and
// says why in `error` (missing, refused, too large, unreadable); it does not warn.
bool readAssetFile(std::string_view relative, std::string& bytes, std::string& error,
                   size_t maxBytes = kMaxAssetBytes);
// The same for a full path outside the asset folder (system fonts).
bool readWholeFile(const std::string& fullPath, std::string& bytes, std::string& error,
                   size_t maxBytes = kMaxAssetBytes);

}  // namespace eng

// asset_path.cpp: the asset root and safe, bounded whole-file reads.
#include "engine/media/asset_path.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"

namespace eng {
namespace {

// Beside the executable (a build tree), else where an install puts it
// relative to the executable (bin/ and share/zorvane/assets/ of one prefix).
std::string defaultRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("ZORVANE_ASSETS"); env && *env) return env;
  char buffer[4096];
  // readlink writes no terminating zero, so the string below is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "assets";
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
  std::error_code ec;
  const std::string beside = dir + "/assets";
  const std::string installed = dir + "/../share/zorvane/assets";
  // The installed folder is chosen only when it exists and the one beside the executable does not.
  // With neither present the result is still the path beside it, and the failure shows up when a
  // file is opened.
  if (!std::filesystem::is_directory(beside, ec) && std::filesystem::is_directory(installed, ec))
    return std::filesystem::weakly_canonical(installed, ec).string();
  return beside;
}

// Empty until a root is set or first asked for, which lets setAssetRoot take effect before the
// environment is looked at.
std::optional<std::string>& rootSlot() {
  static std::optional<std::string> root;
  return root;
}

}  // namespace

void setAssetRoot(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  rootSlot() = std::move(path);
}

// Works out the default once and keeps it, so later changes to the environment variable have no
// effect. The reference follows any later setAssetRoot.
const std::string& getAssetRoot() {
  auto& root = rootSlot();
  if (!root) root = defaultRoot();
  return *root;
}

bool isSafeAssetPath(std::string_view relative) {
  // A zero byte is refused because fopen takes a C string and would stop at it, opening a
  // different path from the one checked.
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    // Whole components are compared, so "a/../b" is refused while "a..b/c" passes.
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string resolveAssetPath(std::string_view relative) {
  if (!isSafeAssetPath(relative)) {
    warnLog("refused asset path \"%.*s\" (absolute, empty or climbing out)",
            static_cast<int>(relative.size()), relative.data());
    return {};
  }
  return getAssetRoot() + "/" + std::string(relative);
}

// The slash is kept so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/",
// and "a.fnt" gives "".
std::string assetFolderOf(std::string_view relative) {
  size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? std::string()
                                         : std::string(relative.substr(0, slash + 1));
}

bool readWholeFile(const std::string& fullPath, std::string& bytes, std::string& error,
                   size_t maxBytes) {
  bytes.clear();
  std::FILE* f = std::fopen(fullPath.c_str(), "rb");
  if (!f) {
    error = "cannot open " + fullPath;
    return false;
  }
  char chunk[65536];
  bool ok = true;
  while (size_t n = std::fread(chunk, 1, sizeof chunk, f)) {
    // Checked before appending, so bytes never holds more than maxBytes; a file of exactly
    // maxBytes is accepted.
    if (bytes.size() + n > maxBytes) {
      error = fullPath + " is larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    bytes.append(chunk, n);
  }
  // fread returns 0 both at the end of the file and on an error, and only ferror tells them apart.
  if (ok && std::ferror(f)) {
    error = "cannot read " + fullPath;
    ok = false;
  }
  std::fclose(f);
  // Drops what was read before the failure, so a caller does not see a partial file.
  if (!ok) bytes.clear();
  return ok;
}

bool readAssetFile(std::string_view relative, std::string& bytes, std::string& error,
                   size_t maxBytes) {
  if (!isSafeAssetPath(relative)) {
    error = "refused asset path \"" + std::string(relative) + "\"";
    return false;
  }
  return readWholeFile(getAssetRoot() + "/" + std::string(relative), bytes, error, maxBytes);
}

}  // namespace eng

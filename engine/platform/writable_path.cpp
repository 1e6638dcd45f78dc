// writable_path.cpp: choosing, normalising and creating the writable folder.
#include "engine/platform/writable_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/host.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

struct State {
  std::string override;
  std::string path;  // chosen and normalised; empty until first use
  bool checked = false;
  bool usable = true;  // the last check found or made the folder
};

State& state() {
  static State s;
  return s;
}

std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// HOME when absolute, else the password database's home folder, else "".
std::string homeFolder() {
  std::string home = envValue("HOME");
  if (!home.empty() && home[0] == '/') return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
    return pw->pw_dir;
  return {};
}

// Expands "~" and "~/...", makes the path absolute and lexically clean, and
// ends it with exactly one '/'.
std::string normalise(const std::string& raw) {
  std::string p = raw;
  if (p == "~" || p.rfind("~/", 0) == 0) {
    const std::string home = homeFolder();
    if (!home.empty()) p = home + p.substr(1);
  }
  std::error_code ec;
  fs::path abs = fs::absolute(fs::path(p), ec);
  if (ec) abs = fs::path(p);
  std::string out = abs.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out != "/") out += '/';
  return out;
}

}  // namespace

std::string chooseWritablePath(const std::string& override) {
  if (!override.empty()) return normalise(override);
  // A host with storage of its own (a browser page's persistent folder).
  if (std::string host = hostWritableFolder(); !host.empty()) return normalise(host);
  if (std::string env = envValue("ZORVANE_DATA_DIR"); !env.empty()) return normalise(env);
  if (std::string xdg = envValue("XDG_DATA_HOME"); !xdg.empty() && xdg[0] == '/')
    return normalise(xdg + "/zorvane");
  const std::string home = homeFolder();
  if (!home.empty()) return normalise(home + "/.local/share/zorvane");
  // No home at all (a bare service account): stay beside the current folder.
  return normalise("zorvane-data");
}

bool ensureWritablePath(std::string& error) {
  State& s = state();
  if (s.path.empty()) s.path = chooseWritablePath(s.override);
  std::error_code ec;
  // Without its closing '/', so that a file in the way is seen as a file.
  const fs::path dir(s.path.size() > 1 ? s.path.substr(0, s.path.size() - 1) : s.path);
  if (fs::is_directory(dir, ec)) return true;
  if (fs::exists(dir, ec)) {
    error = s.path + " exists and is not a folder";
    return false;
  }
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot create " + s.path + ": " + ec.message();
    return false;
  }
  return true;
}

const std::string& getWritablePath() {
  State& s = state();
  if (!s.checked) {
    s.checked = true;
    std::string error;
    s.usable = ensureWritablePath(error);
    if (!s.usable) warnLog("writable folder: %s; progress is not saved", error.c_str());
  }
  return s.path;
}

bool isWritablePathUsable() {
  getWritablePath();
  return state().usable;
}

void setWritablePath(std::string path) {
  State& s = state();
  s.override = std::move(path);
  s.path.clear();
  s.checked = false;
  s.usable = true;
}

}  // namespace eng

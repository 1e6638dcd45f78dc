// progress_files.cpp: reading and writing the one-number progress files in
// the writable folder, and the fight layer's two entry points to them.
// Depends on the standard C file functions, the engine's writable path and
// its warning log.
#include "game/menus/progress_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/writable_path.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {
namespace progress {
namespace {

std::vector<std::pair<int, FileObserver>>& observers() {
  static std::vector<std::pair<int, FileObserver>> list;
  return list;
}
int nextObserverId = 1;

void tell(const FileEvent& event) {
  // A copy, so an observer may add or remove observers while it is told.
  const auto list = observers();
  for (const auto& [id, observer] : list)
    if (observer) observer(event);
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The integer at the start of `text` as "%d" scans it, kept inside the int range.
int parseLeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-value);  // INT_MAX + 1 negated is INT_MIN
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Writes `text` to `path` and closes it; false when any step fails.
bool writeWhole(const std::string& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

}  // namespace

std::string stageFileName(int stage) {
  if (stage < 1 || stage > kStageCount) return {};
  return "\\stage" + std::to_string(stage) + ".txt";
}

std::string pathOf(std::string_view name) {
  std::string path = eng::getWritablePath();
  path.append(name);
  return path;
}

int saveFile(const char* path, const char* text) {
  std::string_view content = text ? text : "";
  if (content.size() > kMaxTextLength) content = content.substr(0, kMaxTextLength);
  bool saved = false;
  if (path && *path) {
    const std::string target = path;
    const std::string scratch = target + ".new";
    saved = writeWhole(scratch, content) && std::rename(scratch.c_str(), target.c_str()) == 0;
    if (!saved) {
      eng::warnLog("progress: cannot write %s (%s); progress is not kept", path,
                   std::strerror(errno));
      std::remove(scratch.c_str());
    }
  } else {
    eng::warnLog("progress: no file named to write");
  }
  tell({FileEvent::Kind::Write, path ? path : "", content, saved ? 1 : 0, saved});
  return saved ? 1 : 0;
}

int readFile(const char* path) {
  int value = 0;
  std::FILE* file = path && *path ? std::fopen(path, "rb") : nullptr;
  if (file) {
    char buffer[kMaxReadLength];
    const size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    value = parseLeadingInt({buffer, got});
  }
  tell({FileEvent::Kind::Read, path ? path : "", {}, value, file != nullptr});
  return value;
}

int saturatingAdd(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  if (sum > INT_MAX) return INT_MAX;
  if (sum < INT_MIN) return INT_MIN;
  return static_cast<int>(sum);
}

int readProgress(std::string_view name) {
  return readFile(pathOf(name).c_str());
}

int saveProgress(std::string_view name, int value) {
  return saveFile(pathOf(name).c_str(), std::to_string(value).c_str());
}

int addToProgress(std::string_view name, int amount) {
  const int total = saturatingAdd(readProgress(name), amount);
  saveProgress(name, total);
  return total;
}

const char* fileEventName(FileEvent::Kind kind) {
  return kind == FileEvent::Kind::Write ? "write" : "read";
}

int addFileObserver(FileObserver observer) {
  const int id = nextObserverId++;
  observers().emplace_back(id, std::move(observer));
  return id;
}

void removeFileObserver(int id) {
  auto& list = observers();
  std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace progress

int EndlessFightScene::saveFile(const char* path, const char* text) {
  return progress::saveFile(path, text);
}
int EndlessFightScene::readScore(const char* path) {
  return progress::readFile(path);
}

}  // namespace zorvane

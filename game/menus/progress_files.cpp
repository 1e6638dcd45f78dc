// progress_files.cpp: reading and writing the one-number progress files in
// the writable folder, and the fight layer's two entry points to them.
// Depends on the standard C file functions, the engine's writable path and
// its warning log.
#include "game/menus/progress_files.h"

#include <fcntl.h>  // open without blocking, to see what a path is first
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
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

// The integer at the start of a file's text as "%d" scans it, kept inside
// the int range, and whether the text is what the game writes.
struct Scan {
  int value = 0;
  const char* problem = nullptr;  // why the text is not a plain count, or null
};

Scan parseLeadingInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  if (i == text.size()) return {};  // empty: an unset count, as the game may write
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9') return {0, "does not hold a number"};
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) {
    // INT_MAX + 1 negated is INT_MIN
    const bool clamped = value > static_cast<long long>(INT_MAX) + 1;
    return {static_cast<int>(-value),
            clamped ? "holds a number past the int range" : "holds a negative number"};
  }
  if (value > INT_MAX) return {INT_MAX, "holds a number past the int range"};
  return {static_cast<int>(value), nullptr};
}

// Paths already warned about: each bad file is named once, however often the
// menus read it.
bool firstWarningFor(const std::string& path) {
  static std::set<std::string> warned;
  return warned.insert(path).second;
}

void warnOnce(const std::string& path, const char* what) {
  if (firstWarningFor(path)) eng::warnLog("progress: %s %s", path.c_str(), what);
}

// Opens `path` only when it is a regular file: a named pipe, a device or a
// folder in its place is never waited on or written into. -1 when it cannot
// be opened (errno says why) or is not a regular file (errno is EINVAL).
int openRegular(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Writes `text` to `path`, flushes it to the disk and closes it; false when
// any step fails.
bool writeWhole(const std::string& path, std::string_view text) {
  const int fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int writeError = errno;
  // On the disk before it replaces the old file: a rename that reaches the
  // disk ahead of the data would leave an empty file after a power cut.
  const bool synced = done == text.size() && ::fsync(fd) == 0;
  const int syncError = errno;
  const bool closed = ::close(fd) == 0;
  if (done != text.size())
    errno = writeError;
  else if (!synced)
    errno = syncError;
  return synced && closed;
}

// Flushes the folder holding `path`, so the rename that replaced the file is
// on the disk too. Best effort: a folder that cannot be opened or flushed
// still holds the new file.
void syncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Reads at most `size` bytes from the start of `fd`.
size_t readStart(int fd, char* buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// Whether `path` lies in a writable folder that could not be made, which
// was warned about once already.
bool inMissingWritableFolder(std::string_view path) {
  return !eng::isWritablePathUsable() && path.starts_with(eng::getWritablePath());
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
    if (saved) syncFolderOf(target);
    if (!saved) {
      const std::string why = std::string("cannot be written (") +
                              (errno == EINVAL ? "not a regular file" : std::strerror(errno)) +
                              "); progress is not kept";
      std::remove(scratch.c_str());
      if (!inMissingWritableFolder(target)) warnOnce(target, why.c_str());
    }
  } else {
    eng::warnLog("progress: no file named to write");
  }
  tell({FileEvent::Kind::Write, path ? path : "", content, saved ? 1 : 0, saved});
  return saved ? 1 : 0;
}

int readFile(const char* path) {
  int value = 0;
  const std::string name = path ? path : "";
  const int fd = name.empty() ? -1 : openRegular(name, O_RDONLY);
  if (fd >= 0) {
    char buffer[kMaxReadLength];
    const size_t got = readStart(fd, buffer, sizeof buffer);
    ::close(fd);
    const Scan scan = parseLeadingInt({buffer, got});
    value = scan.value;
    if (scan.problem)
      warnOnce(name,
               (std::string(scan.problem) + "; it reads as " + std::to_string(value)).c_str());
  } else if (!name.empty() && errno != ENOENT && errno != ENOTDIR) {
    // A missing file is an unset count; anything else in its way is worth a word.
    warnOnce(name, errno == EINVAL ? "is not a regular file; it reads as 0"
                                   : (std::string("cannot be read (") + std::strerror(errno) +
                                      "); it reads as 0")
                                         .c_str());
  }
  tell({FileEvent::Kind::Read, name, {}, value, fd >= 0});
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

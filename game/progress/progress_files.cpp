// progress_files.cpp: reading and writing the one-number progress files in
// the writable folder.
// Depends on the standard C file functions, the engine's writable path and
// its warning log.
#include "game/progress/progress_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>  // atexit
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/file_writes.h"
#include "engine/platform/writable_path.h"
#include "game/progress/progress_writer.h"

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
std::set<std::string>& warnedPaths() {
  static std::set<std::string> warned;
  return warned;
}

void warnOnce(const std::string& path, const char* what) {
  if (warnedPaths().insert(path).second) eng::warnLog("progress: %s %s", path.c_str(), what);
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

std::string unwrittenWhy(int error) {
  return "cannot be written (" + eng::writeErrorText(error) + "); progress is not kept";
}

// The writes the background thread could not make, each warned about once.
// They were queued only into folders that were there.
void warnAboutFailedWrites() {
  for (const WriteFailure& failure : takeWriteFailures())
    warnOnce(failure.path, unwrittenWhy(failure.error).c_str());
}

void finishWritesAtExit() {
  stopWriter();
  warnAboutFailedWrites();
}

// The number at the start of a file's text (at most kMaxReadLength of it),
// with a warning when the text is not a plain count.
int valueOf(const std::string& path, std::string_view start) {
  const Scan scan = parseLeadingInt(start);
  if (scan.problem)
    warnOnce(path,
             (std::string(scan.problem) + "; it reads as " + std::to_string(scan.value)).c_str());
  return scan.value;
}

// What `path` reads as: the text of a write still queued for it, else the
// file on the disk. `found` tells whether there was either.
int readValue(const std::string& path, bool& found) {
  if (const auto queued = queuedText(path)) {
    found = true;
    return valueOf(path, std::string_view(*queued).substr(0, kMaxReadLength));
  }
  const int fd = eng::openRegularFile(path, O_RDONLY);
  found = fd >= 0;
  if (fd >= 0) {
    char buffer[kMaxReadLength];
    const size_t got = readStart(fd, buffer, sizeof buffer);
    ::close(fd);
    return valueOf(path, {buffer, got});
  }
  // A missing file is an unset count; anything else in its way is worth a word.
  if (errno != ENOENT && errno != ENOTDIR)
    warnOnce(path, errno == EINVAL ? "is not a regular file; it reads as 0"
                                   : (std::string("cannot be read (") + std::strerror(errno) +
                                      "); it reads as 0")
                                         .c_str());
  return 0;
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

void prepareWrites() {
  eng::getWritablePath();  // made now if missing, not in the step that saves
  static bool atExit = false;
  if (!canQueueWrites()) return;
  if (!atExit) {
    // What the exit's last warnings use is made first, so it outlives the hook.
    warnedPaths();
    std::atexit(finishWritesAtExit);
    atExit = true;
  }
  startWriter();
}

void flushWrites() {
  waitForWrites();
  warnAboutFailedWrites();
}

namespace {

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Whether the scratch file holds a whole count as the game writes it: a
// save cut short by a kill or a power cut leaves it empty or not there.
bool holdsWholeCount(const std::string& scratch) {
  std::string text;
  bool cut = false;
  if (!isRegularFile(scratch) || eng::readFileStart(scratch, kMaxTextLength, text, cut) != 0 || cut)
    return false;
  const size_t digits = text.starts_with('-') ? 1 : 0;
  return text.size() > digits && text.size() - digits <= 10 &&
         text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Renames the scratch file an interrupted save left beside `path` over it
// when `finish` and it is whole; otherwise removes it, with one warning.
void settleScratch(const std::string& path, bool finish) {
  const std::string scratch = eng::scratchPathOf(path);
  if (!isRegularFile(scratch)) return;  // none, or not the game's to settle
  if (finish && holdsWholeCount(scratch)) {
    const int error = eng::replaceWithScratch(scratch, path);
    if (error == 0) return eng::syncFolderOf(path);
    eng::warnLog("progress: %s, left by an interrupted save, cannot replace %s (%s)",
                 scratch.c_str(), path.c_str(), eng::writeErrorText(error).c_str());
    return;
  }
  ::unlink(scratch.c_str());
  eng::warnLog("progress: %s was left by an interrupted save and is removed; %s keeps its number",
               scratch.c_str(), path.c_str());
}

void finishInterruptedWritesOnce() {
  static std::string settled;
  if (settled == eng::getWritablePath()) return;
  settled = eng::getWritablePath();
  finishInterruptedWrites();
}

// Writes `files` together (one file: an ordinary save) and tells the
// observers of each; whether they were written.
bool saveTogether(std::vector<FileText> files) {
  finishInterruptedWritesOnce();
  warnAboutFailedWrites();
  const bool queued = canQueueWrites() && std::all_of(files.begin(), files.end(), [](auto& f) {
                        return isOrdinaryWrite(f.path);
                      });
  bool saved = true;
  if (queued) {
    prepareWrites();
    queueWrites(files);
  } else {
    waitForWrites();  // after everything queued before it
    size_t failed = 0;
    const int error = writeTogether(files, failed);
    saved = error == 0;
    if (!saved && !inMissingWritableFolder(files[failed].path))
      warnOnce(files[failed].path, unwrittenWhy(error).c_str());
  }
  for (const FileText& f : files)
    tell({FileEvent::Kind::Write, f.path, f.text, saved ? 1 : 0, saved});
  return saved;
}

}  // namespace

void finishInterruptedWrites() {
  // A scratch file of a write still queued in this process is the writer's
  // own, not a leftover: such files are left to it.
  auto mine = [](const std::string& path) { return queuedText(path).has_value(); };
  const std::string kills = pathOf(kKillCountFile);
  // A stage's clear is written together with the kill total, whose scratch
  // file comes last: the stage's is finished only when that one is whole.
  const bool killsWhole = holdsWholeCount(eng::scratchPathOf(kills));
  for (int stage = 1; stage <= kStageCount; ++stage) {
    const std::string path = pathOf(stageFileName(stage));
    if (!mine(path) && !mine(kills)) settleScratch(path, killsWhole);
  }
  for (const char* name : {kKillCountFile, kTimeFile, kMessageFile})
    if (!mine(pathOf(name))) settleScratch(pathOf(name), true);
}

int saveFile(const char* path, const char* text) {
  std::string_view content = text ? text : "";
  if (content.size() > kMaxTextLength) content = content.substr(0, kMaxTextLength);
  if (!path || !*path) {
    eng::warnLog("progress: no file named to write");
    tell({FileEvent::Kind::Write, "", content, 0, false});
    return 0;
  }
  return saveTogether({{path, std::string(content)}}) ? 1 : 0;
}

int readFile(const char* path) {
  finishInterruptedWritesOnce();
  warnAboutFailedWrites();
  const std::string name = path ? path : "";
  bool found = false;
  const int value = name.empty() ? 0 : readValue(name, found);
  tell({FileEvent::Kind::Read, name, {}, value, found});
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

void addToProgressTogether(std::initializer_list<Addition> additions) {
  std::vector<FileText> files;
  for (const Addition& a : additions) {
    const int total = saturatingAdd(readProgress(a.name), a.amount);
    files.push_back({pathOf(a.name), std::to_string(total)});
  }
  saveTogether(std::move(files));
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

}  // namespace zorvane

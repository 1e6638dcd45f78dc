// progress_writer.cpp: durable whole-file writes of the progress files, and
// the one background thread that makes the queued ones in order.
// Depends on the POSIX file calls, the engine's file writes and its host
// (threads or not).
#include "game/progress/progress_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/platform/file_writes.h"
#include "engine/platform/host.h"

namespace zorvane::progress {
namespace {

constexpr size_t kMaxQueuedWrites = 64;

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string scratchOf(const std::string& path) {
  return eng::scratchPathOf(path);
}

struct Job {
  std::vector<FileText> files;
};

// Removes the scratch files of files[from, to).
void removeScratchFiles(const std::vector<FileText>& files, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) ::unlink(scratchOf(files[i].path).c_str());
}

// The queue and its thread. The front job is the one being written; it is
// taken off only once it is on the disk, so its text answers reads meanwhile.
struct Writer {
  const pid_t owner = ::getpid();
  Writer* parent = nullptr;  // a forked parent's writer: left alone, still referred to
  std::mutex mutex;
  std::condition_variable work;  // a job was queued, or the thread is to end
  std::condition_variable done;  // a job was finished
  std::deque<Job> jobs;
  std::vector<WriteFailure> failures;
  bool held = false;  // no new write starts (tests)
  bool ending = false;
  bool ended = false;  // the thread ended at the exit; writes are made at once
  std::thread thread;

  void run() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        work.wait(lock, [this] { return ending || (!held && !jobs.empty()); });
        if (jobs.empty()) return;  // ending, and nothing is left to write
        job = jobs.front();
      }
      size_t failed = 0;
      const int error = writeTogether(job.files, failed);
      {
        std::lock_guard lock(mutex);
        jobs.pop_front();
        if (error != 0) failures.push_back({std::move(job.files[failed].path), error});
      }
      done.notify_all();
    }
  }

  // Under the lock.
  void startLocked() {
    if (!thread.joinable() && !ended) thread = std::thread([this] { run(); });
  }
};

// Lives for the whole process and is never destroyed, so the exit's last
// writes need no static that may be gone already. A forked child leaves its
// parent's writer alone (its thread and lock state belong to the parent).
Writer* current = nullptr;

Writer& writer() {
  if (!current || current->owner != ::getpid()) {
    Writer* parent = current;
    current = new Writer();
    current->parent = parent;
  }
  return *current;
}

// The process's own writer, or null when it has none.
Writer* existingWriter() {
  return current && current->owner == ::getpid() ? current : nullptr;
}

}  // namespace

int writeDurably(const std::string& path, std::string_view text) {
  return eng::writeFileDurably(path, text);
}

int writeTogether(const std::vector<FileText>& files, size_t& failed) {
  // Every scratch file first, in order: a kill meanwhile leaves the old files
  // and scratch files whose last one is missing or torn.
  for (size_t i = 0; i < files.size(); ++i) {
    if (const int error = eng::writeScratchFile(scratchOf(files[i].path), files[i].text)) {
      removeScratchFiles(files, 0, i);
      failed = i;
      return error;
    }
  }
  // A link in any file's place refuses them all before one is replaced.
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat info {};
    if (::lstat(files[i].path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      removeScratchFiles(files, 0, files.size());
      failed = i;
      return ELOOP;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (const int error = eng::replaceWithScratch(scratchOf(files[i].path), files[i].path)) {
      removeScratchFiles(files, i + 1, files.size());
      failed = i;
      return error;
    }
  }
  if (!files.empty()) eng::syncFolderOf(files.front().path);
  return 0;
}

bool isOrdinaryWrite(const std::string& path) {
  if (::access(folderOf(path).c_str(), W_OK | X_OK) != 0) return false;
  struct stat info {};
  for (const std::string& file : {path, scratchOf(path)})
    if (::lstat(file.c_str(), &info) == 0 ? !S_ISREG(info.st_mode) : errno != ENOENT) return false;
  return true;
}

bool canQueueWrites() {
  const Writer* w = existingWriter();
  return eng::hostHasThreads() && !(w && w->ended);
}

void startWriter() {
  Writer& w = writer();
  std::lock_guard lock(w.mutex);
  w.startLocked();
}

void queueWrite(std::string path, std::string text) {
  queueWrites({{std::move(path), std::move(text)}});
}

void queueWrites(std::vector<FileText> files) {
  Writer& w = writer();
  {
    std::unique_lock lock(w.mutex);
    w.startLocked();
    if (w.jobs.size() >= kMaxQueuedWrites) {
      w.held = false;  // waiting for room lets go of a hold
      w.work.notify_one();
      w.done.wait(lock, [&w] { return w.jobs.size() < kMaxQueuedWrites; });
    }
    w.jobs.push_back({std::move(files)});
  }
  w.work.notify_one();
}

std::optional<std::string> queuedText(const std::string& path) {
  Writer* w = existingWriter();
  if (!w) return std::nullopt;
  std::lock_guard lock(w->mutex);
  for (auto job = w->jobs.rbegin(); job != w->jobs.rend(); ++job)
    for (const FileText& file : job->files)
      if (file.path == path) return file.text;
  return std::nullopt;
}

void waitForWrites() {
  Writer* w = existingWriter();
  if (!w) return;
  std::unique_lock lock(w->mutex);
  w->held = false;
  w->work.notify_one();
  w->done.wait(lock, [w] { return w->jobs.empty(); });
}

void holdWrites(bool held) {
  Writer& w = writer();
  {
    std::lock_guard lock(w.mutex);
    w.held = held;
  }
  w.work.notify_one();
}

void stopWriter() {
  Writer* w = existingWriter();
  if (!w) return;
  {
    std::lock_guard lock(w->mutex);
    w->held = false;
    w->ending = true;
    w->ended = true;
  }
  w->work.notify_one();
  if (w->thread.joinable()) w->thread.join();
}

std::vector<WriteFailure> takeWriteFailures() {
  Writer* w = existingWriter();
  if (!w) return {};
  std::lock_guard lock(w->mutex);
  return std::exchange(w->failures, {});
}

}  // namespace zorvane::progress

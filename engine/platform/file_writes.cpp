// file_writes.cpp: scratch-file writes with the POSIX file calls.
#include "engine/platform/file_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {
namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Writes all of `text` to `fd`; false with errno set when it cannot.
bool writeAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Removes what stands at `scratch` (a stale scratch file, a link, a pipe),
// never what a link points to. A folder there is left alone (EINVAL).
int clearScratchName(const std::string& scratch) {
  struct stat info {};
  if (::lstat(scratch.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(info.st_mode)) return EINVAL;
  return ::unlink(scratch.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

}  // namespace

int openRegularFile(const std::string& path, int flags) {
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

int readFileStart(const std::string& path, size_t limit, std::string& text, bool& cut) {
  text.clear();
  cut = false;
  const int fd = openRegularFile(path, O_RDONLY);
  if (fd < 0) return errno;
  char buffer[16384];
  int error = 0;
  while (text.size() <= limit) {
    const size_t want = std::min(sizeof buffer, limit + 1 - text.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (text.size() > limit) {
    text.resize(limit);
    cut = true;
  }
  return error;
}

std::string scratchPathOf(const std::string& path) {
  return path + ".new";
}

int writeScratchFile(const std::string& scratch, std::string_view text, bool flush) {
  if (const int error = clearScratchName(scratch); error != 0) return error;
  const int fd = ::open(scratch.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  // On the disk before it replaces the old file: a rename that reaches the
  // disk ahead of the data would leave an empty file after a power cut.
  int error = writeAll(fd, text) && (!flush || ::fsync(fd) == 0) ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(scratch.c_str());
  return error;
}

int replaceWithScratch(const std::string& scratch, const std::string& path) {
  struct stat info {};
  int error = 0;
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    error = ELOOP;
  else if (::rename(scratch.c_str(), path.c_str()) != 0)
    error = errno;
  if (error != 0) ::unlink(scratch.c_str());
  return error;
}

void syncFolderOf(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

int writeFileDurably(const std::string& path, std::string_view text, bool flush) {
  const std::string scratch = scratchPathOf(path);
  int error = writeScratchFile(scratch, text, flush);
  if (error == 0) error = replaceWithScratch(scratch, path);
  if (error == 0 && flush) syncFolderOf(path);
  return error;
}

std::string writeErrorText(int error) {
  if (error == EINVAL) return "not a regular file";
  if (error == ELOOP) return "a symbolic link, not followed";
  return std::strerror(error);
}

}  // namespace eng

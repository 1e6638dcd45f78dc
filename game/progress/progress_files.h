// progress_files.h: the game's lasting progress, kept as small text files in
// the engine's writable folder, each holding one decimal number: how often
// every stage was cleared, the total of enemies beaten, the day of the first
// visit to the fighter selection and whether the rating request was shown.
// The fight and the menu scenes all read and write them through the two
// functions here; every read and write is reported to the observers, so the
// headless runner's event log and tests can follow them. Main thread only;
// the disk side is progress_writer.h.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zorvane::progress {

// File names, appended as they stand to eng::getWritablePath(). The leading
// backslash is part of each name, so on Linux and Android it is a plain
// character of the file name, not a separator.
inline constexpr const char* kKillCountFile = "\\killcount.txt";
inline constexpr const char* kTimeFile = "\\time.txt";
inline constexpr const char* kMessageFile = "\\msg.txt";
inline constexpr int kStageCount = 7;

// "\stage<N>.txt" for stage N in 1..7; empty for any other number.
std::string stageFileName(int stage);
// The writable folder followed by `name`.
std::string pathOf(std::string_view name);

// Longest text saveFile writes; longer texts are cut.
inline constexpr std::size_t kMaxTextLength = 199;
// Longest start of a file readFile looks at for its number.
inline constexpr std::size_t kMaxReadLength = 64;

// Rewrites `path` whole with `text` (null writes an empty file). The text
// goes to a scratch file beside it, flushed to the disk, that then replaces
// the old one, so neither a failed write, a killed process nor a power cut
// leaves anything but the old or the new number behind. 1 on success, 0 when
// nothing could be written.
//
// Where threads are at hand the ordinary write (into a folder that is there,
// over a regular file or none) is handed to the background writer and this
// returns 1 at once; reads of the path answer with the new text until it is
// on the disk. The rare write the disk itself then refuses (full, failing) is
// warned about at the next read, write or flushWrites. Any other write, and
// every write on hosts without threads, is made before this returns.
int saveFile(const char* path, const char* text);
// The integer the file starts with (leading white space and a sign allowed,
// as "%d" reads it), or 0 when the file is missing, empty or does not start
// with a number. Numbers past the int range read as the nearest int limit.
// Only a regular file is opened: a pipe, device or folder in its place reads
// as 0 at once.
int readFile(const char* path);
//
// Both warn once per path (whatever goes wrong, however often it is read or
// written): a file that cannot be written, one that is not a regular file, or
// one whose text is no plain count (not a number, negative, past the int
// range). A missing file is an unset count and no warning; so are writes into
// a writable folder that could not be made, already warned about once.

// Makes the writable folder and starts the background writer (on hosts with
// threads) ahead of the first save, so the step that saves pays for neither.
void prepareWrites();
// Waits until every write saveFile handed on is on the disk, and warns about
// those that failed. Call it before the progress files are read, written or
// removed by other means than these functions; the exit does it too.
void flushWrites();

// Settles what a save cut short by a kill or a power cut left in the
// writable folder: a whole scratch file is renamed over its file, as the save
// meant to do, and a torn one is removed with one warning, so the two files
// of a stage's clear hold both their old numbers or both their new ones.
// The first read or write in a folder does it by itself.
void finishInterruptedWrites();

// a + b without overflow: sums past the int range stay at its limit.
int saturatingAdd(int a, int b);

// --- the files by name (appended to the writable folder) ------------------------
int readProgress(std::string_view name);
// Writes `value` with "%d"; 1 on success, 0 otherwise.
int saveProgress(std::string_view name, int value);
// Reads the file `name`, adds `amount` (kept inside the int range) and writes
// the sum back; the new total.
int addToProgress(std::string_view name, int amount);

// Adds to several files at once and writes them together: after a kill at
// any moment, once the folder is settled, they hold all their old numbers or
// all their new ones. The stage-clear pair is (stage file, kill total), the
// kill total last.
struct Addition {
  std::string_view name;
  int amount = 0;
};
void addToProgressTogether(std::initializer_list<Addition> additions);

// What the observers are told about each call.
struct FileEvent {
  enum class Kind { Read, Write };
  Kind kind = Kind::Read;
  std::string_view path;  // full path as given
  std::string_view text;  // the text written (writes only)
  int value = 0;          // the number read, or 1/0 for a write's result
  bool found = false;     // read: the file could be opened; write: it was written
};
using FileObserver = std::function<void(const FileEvent&)>;

// "read" or "write": the kind's name for logs.
const char* fileEventName(FileEvent::Kind kind);
// Adds an observer of every read and write; returns an id for removeFileObserver.
int addFileObserver(FileObserver observer);
void removeFileObserver(int id);

}  // namespace zorvane::progress

// progress_writer.h: how the progress files reach the disk. A write goes to
// a scratch file beside its target, is flushed to the disk, replaces the
// target and has the folder flushed too, so a kill or a power cut leaves only
// the old or the new text behind.
//
// On hosts with threads, queued writes are made by one background thread,
// strictly in the order they were queued, so the step that saves never waits
// for the disk; until a write is on the disk its text stands for the file
// (queuedText). Hosts without threads (a browser build) write at once.
// Queuing, waiting and asking are for the main thread; a forked child starts
// with an empty queue of its own (what the parent queued is the parent's to
// write).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::progress {

// Writes `text` to `path` now, as above. 0 on success, otherwise the error
// number of the step that failed (eng::writeFileDurably: a link at the
// scratch name is removed, never followed; a link at `path` is refused with
// ELOOP); a failed write leaves no scratch file.
int writeDurably(const std::string& path, std::string_view text);

// One file's new text.
struct FileText {
  std::string path, text;
};
// Writes `files` (each in its own folder's scratch file) so that a kill at
// any moment can be finished or undone at the next start: every scratch file
// is written and flushed first, in order, and only then do they replace
// their files, in the same order. So while the last scratch file is missing
// or torn none was renamed yet; once it is complete every earlier one has
// been renamed already or is complete too. 0 on success, otherwise the error
// number of the first step that failed and, in `failed`, the index of its
// file (a link in any file's place refuses them all before any is replaced).
int writeTogether(const std::vector<FileText>& files, size_t& failed);

// Whether writing `path` is the ordinary case, which only the disk itself
// could still refuse: its folder exists and may be written, and neither the
// file nor its scratch file is anything but a regular file. Anything else is
// best written at once, so that it is refused as it happens.
bool isOrdinaryWrite(const std::string& path);

// Whether writes can be queued: a host with threads, before the exit.
bool canQueueWrites();
// Starts the background thread if it is not running yet.
void startWriter();
// Queues a durable write of `text` to `path`. Returns at once unless 64
// writes are already waiting; then it lets go of a hold and waits for room.
void queueWrite(std::string path, std::string text);
// Queues `files` to be written together, as writeTogether does them.
void queueWrites(std::vector<FileText> files);
// The text of the newest queued write to `path` (the same spelling) that is
// not on the disk yet.
std::optional<std::string> queuedText(const std::string& path);
// Waits until every queued write is done (letting go of a hold first).
void waitForWrites();
// While held, the background thread starts no new write, so tests can see
// what reads and the disk show meanwhile. Let go by holdWrites(false),
// waitForWrites, a full queue or the exit.
void holdWrites(bool held);
// Waits for the queued writes, then ends the thread: later writes are made
// at once (the exit).
void stopWriter();

// A queued write that failed, and why (an error number as writeDurably gives).
struct WriteFailure {
  std::string path;
  int error = 0;
};
// The failures since the last call, in the order the writes were queued.
std::vector<WriteFailure> takeWriteFailures();

}  // namespace zorvane::progress

// file_writes.h: whole-file writes that stay inside the folder they name.
// A file is rewritten through a scratch file beside it (its name + ".new"):
// whatever stands at the scratch name is removed first (a link itself, never
// what it points to), the scratch file is made new (O_CREAT | O_EXCL |
// O_NOFOLLOW, so a link planted meanwhile is refused, not followed), flushed
// to the disk and renamed over the file, and the folder is flushed too. A
// link in the file's own place is never renamed over: the write is refused.
// So a kill or a power cut leaves the old or the new text, and no write ever
// lands outside the folder.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Opens `path` only when it is a regular file: a named pipe, a device or a
// folder in its place is never waited on or written into. -1 when it cannot
// be opened (errno says why) or is not a regular file (errno is EINVAL).
int openRegularFile(const std::string& path, int flags);

// Reads at most `limit` bytes of the regular file `path` into `text`;
// `cut` tells whether the file held more. 0, or the error number (ENOENT
// when it is missing, EINVAL when it is not a regular file).
int readFileStart(const std::string& path, size_t limit, std::string& text, bool& cut);

// "<path>.new".
std::string scratchPathOf(const std::string& path);

// Makes `scratch` anew as above and writes `text` into it, flushed to the
// disk unless `flush` is false (files that need not survive a power cut).
// 0, or the error number of the step that failed (then no scratch file is
// left).
int writeScratchFile(const std::string& scratch, std::string_view text, bool flush = true);
// Renames `scratch` over `path` unless `path` is a symbolic link (ELOOP).
// 0, or the error number; a refused scratch file is removed.
int replaceWithScratch(const std::string& scratch, const std::string& path);
// Flushes the folder holding `path`, so a rename there is on the disk.
// Best effort.
void syncFolderOf(const std::string& path);

// The whole write as above: 0 on success, otherwise the error number of the
// step that failed (EINVAL: something other than a regular file is at the
// scratch name and could not be removed; ELOOP: `path` is a link). A failed
// write leaves no scratch file and the old file as it was. Without `flush`
// nothing waits for the disk: a kill still leaves the old or the new text.
int writeFileDurably(const std::string& path, std::string_view text, bool flush = true);

// A short reason for an error number of the calls above.
std::string writeErrorText(int error);

}  // namespace eng

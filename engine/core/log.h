// log.h: the one place that writes debug lines. The game's debug output uses
// printf-style formats; everything goes through debugLog so a run can silence
// it (--quiet), route it elsewhere (a dump on standard output) or capture it
// (tests, the event log). Warnings about assets and bad input use warnLog and
// go to standard error, never mixed into standard output.
#pragma once

#include <functional>
#include <string_view>

namespace eng {

using LogSink = std::function<void(std::string_view line)>;

// Writes one formatted debug line. Standard output gets a newline after a
// text that does not end in one; observers get the text exactly as formatted.
// Lines longer than 4 KiB are cut.
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes one warning line to standard error with a trailing newline.
void warnLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Debug lines go to standard output unless quiet; observers see every line,
// quiet or not, so the event log stays complete.
void setDebugQuiet(bool quiet);
bool isDebugQuiet();
// Adds an observer of debug lines; returns an id for removeDebugObserver.
int addDebugObserver(LogSink sink);
void removeDebugObserver(int id);

// Warnings are counted, and may be observed (tests check "one warning per path").
int addWarningObserver(LogSink sink);
void removeWarningObserver(int id);

}  // namespace eng

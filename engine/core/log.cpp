/*
 * Formats printf-style text into a fixed stack buffer, then passes it to an output stream and to
 * the observers of that kind of line. Debug lines and warnings share the same path but have
 * separate observer lists, and the quiet flag affects only standard output.
 */
#include "engine/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

namespace eng {
namespace {

// Each list counts its own ids from 1, so an id is valid only for the list that issued it.
struct Observers {
  std::vector<std::pair<int, LogSink>> list;
  int nextId = 1;

  int add(LogSink sink) {
    list.emplace_back(nextId, std::move(sink));
    return nextId++;
  }
  void remove(int id) {
    std::erase_if(list, [id](const auto& e) { return e.first == id; });
  }
  void notify(std::string_view line) const {
    for (const auto& [id, sink] : list) sink(line);
  }
};

bool gQuiet = false;
Observers gDebugObservers;
Observers gWarningObservers;

constexpr size_t kMaxLine = 4096;

}  // namespace

void debugLog(const char* format, ...) {
  char buffer[kMaxLine];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  // vsnprintf returns the length the whole text would need, so it is capped: a 5000-character line
  // yields the 4095 that fit before the terminator.
  std::string_view line(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  if (!gQuiet) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Lines that do not end their own line are ended here, so consecutive
    // debug lines never run together on the terminal.
    if (line.empty() || line.back() != '\n') std::fputc('\n', stdout);
    // Makes the line appear at once even when standard output is a buffered pipe.
    std::fflush(stdout);
  }
  gDebugObservers.notify(line);
}

void warnLog(const char* format, ...) {
  char buffer[kMaxLine];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // A negative count means formatting failed; nothing is printed and no observer is called.
  if (n < 0) return;
  std::string_view line(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
  std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(line.size()), line.data());
  gWarningObservers.notify(line);
}

void setDebugQuiet(bool quiet) {
  gQuiet = quiet;
}
bool isDebugQuiet() {
  return gQuiet;
}
int addDebugObserver(LogSink sink) {
  return gDebugObservers.add(std::move(sink));
}
void removeDebugObserver(int id) {
  gDebugObservers.remove(id);
}
int addWarningObserver(LogSink sink) {
  return gWarningObservers.add(std::move(sink));
}
void removeWarningObserver(int id) {
  gWarningObservers.remove(id);
}

}  // namespace eng

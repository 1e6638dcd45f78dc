// event_log.h: the runner's log of observable events, one JSON object a line,
// each stamped with the simulated time: sounds, scene changes, platform bridge
// calls, message boxes, notices, progress files, debug lines and screenshots. Every line
// is flushed as it is written, so the log is complete however the run ends.
// Depends on nlohmann-json for escaping and on the engine's log observers.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zorvane {

class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Opens the log ("-" is standard output) and starts observing the debug
  // lines, scene changes, bridge calls, sounds, message boxes, notices and progress
  // files. `append`: after what the file holds (a later run of the same
  // start). False with a message on failure.
  bool open(const std::string& path, std::string& error, bool append = false);
  // Stops observing and closes the file.
  void close();
  bool isOpen() const { return file_ != nullptr; }

  // Writes {"t": <time>, "event": type, ...fields}.
  void write(std::string_view type, nlohmann::json fields);

 private:
  void observe();
  void stopObserving();

  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;  // false for standard output
  int debugObserver_ = 0;  // observer ids; 0 while not observing
  int soundObserver_ = 0;
  int messageObserver_ = 0;
  int noticeObserver_ = 0;
  int fileObserver_ = 0;
};

}  // namespace zorvane

// scheduler.h: repeating timers attached to nodes. A timer first fires one
// interval after it was scheduled and then every interval; a step longer than
// the interval fires it as many times as the interval fits. Timers scheduled
// during a step start counting on the next step. Timers of paused nodes (off
// the running scene, or paused by hand) hold their progress.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Node;

// Tolerance for comparing accumulated step time with an interval, so six
// steps of 1/60 s make exactly one 0.1 s interval.
inline constexpr double kTimerEpsilon = 1e-6;

class Scheduler {
 public:
  using Callback = std::function<void(float dt)>;

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void schedule(Node* target, std::string key, double interval, Callback callback, uint64_t frame);
  void unschedule(Node* target, std::string_view key);
  void unscheduleAll(Node* target);
  bool isScheduled(const Node* target, std::string_view key) const;

  // Fires every due timer of every unpaused node, in scheduling order.
  void update(double dt, uint64_t frame);

  size_t timerCount() const;

  struct TimerInfo {
    std::string key;
    double interval;
  };
  // The live timers of a node, in scheduling order.
  std::vector<TimerInfo> timersOf(const Node* target) const;

 private:
  struct Timer {
    Node* target;  // not owning; null once unscheduled (compacted after update)
    std::string key;
    double interval;
    double elapsed;  // time since the last call
    Callback callback;
    uint64_t startFrame;  // frame of scheduling; that frame does not count
  };

  Timer* find(const Node* target, std::string_view key);
  void compact();

  std::vector<Timer> timers_;
  bool updating_ = false;  // inside update(): unscheduled slots wait for compaction
  bool dirty_ = false;     // some slots are unscheduled
};

}  // namespace eng

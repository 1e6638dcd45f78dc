/*
 * Keeps all timers in one vector in scheduling order and lets callbacks change it while update()
 * walks it. Unscheduling nulls a slot's target; compact() then erases the slot at once or, during
 * an update, when the walk is over, so an index stays on the same timer for the whole step. Each
 * live slot is also counted in its node's timerCount_, which schedule and both unschedule methods
 * must keep in step with the vector.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/node.h"

namespace eng {

Scheduler::Timer* Scheduler::find(const Node* target, std::string_view key) {
  for (Timer& t : timers_)
    if (t.target == target && t.key == key) return &t;
  return nullptr;
}

void Scheduler::schedule(Node* target, std::string key, double interval, Callback callback,
                         uint64_t frame) {
  if (!target || !callback) return;
  const double seconds = interval > 0 ? interval : 0.0;
  // Scheduling again under the same key keeps elapsed and startFrame, so the timer does not begin
  // its wait anew.
  if (Timer* existing = find(target, key)) {
    existing->interval = seconds;
    existing->callback = std::move(callback);
    return;
  }
  timers_.push_back({target, std::move(key), seconds, 0.0, std::move(callback), frame});
  ++target->timerCount_;
}

void Scheduler::unschedule(Node* target, std::string_view key) {
  if (Timer* t = find(target, key)) {
    t->target = nullptr;
    --target->timerCount_;
    dirty_ = true;
    if (!updating_) compact();
  }
}

void Scheduler::unscheduleAll(Node* target) {
  if (!target || target->timerCount_ == 0) return;
  for (Timer& t : timers_) {
    if (t.target != target) continue;
    t.target = nullptr;
    dirty_ = true;
  }
  target->timerCount_ = 0;
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.target == target && t.key == key; });
}

std::vector<Scheduler::TimerInfo> Scheduler::timersOf(const Node* target) const {
  std::vector<TimerInfo> live;
  for (const Timer& t : timers_)
    if (t.target && t.target == target) live.push_back({t.key, t.interval});
  return live;
}

size_t Scheduler::timerCount() const {
  return static_cast<size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.target; }));
}

void Scheduler::compact() {
  std::erase_if(timers_, [](const Timer& t) { return t.target == nullptr; });
  dirty_ = false;
}

void Scheduler::update(double dt, uint64_t frame) {
  updating_ = true;
  // Index loop: callbacks may schedule (append) or unschedule (null) timers.
  for (size_t i = 0; i < timers_.size(); ++i) {
    if (!timers_[i].target || timers_[i].startFrame == frame || timers_[i].target->isPaused())
      continue;
    // The target is read again after each callback, so the node must outlive a callback that drops
    // the last other reference to it.
    Ref<Node> guard(timers_[i].target);
    timers_[i].elapsed += dt;
    if (timers_[i].interval <= 0) {
      // Every step; copy the callback so unscheduling inside it is safe.
      Callback cb = timers_[i].callback;
      cb(static_cast<float>(timers_[i].elapsed));
      if (i < timers_.size() && timers_[i].target) timers_[i].elapsed = 0;
      continue;
    }
    while (timers_[i].target && timers_[i].elapsed + kTimerEpsilon >= timers_[i].interval &&
           !timers_[i].target->isPaused()) {
      // Subtracting instead of zeroing keeps the remainder: with an interval of 0.1, a step of
      // 0.25 fires twice and leaves 0.05 for the next step.
      timers_[i].elapsed -= timers_[i].interval;
      Callback cb = timers_[i].callback;
      cb(static_cast<float>(timers_[i].interval));
    }
  }
  updating_ = false;
  if (dirty_) compact();
}

}  // namespace eng

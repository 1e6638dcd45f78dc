// action.h: timed actions and the manager that advances them.
//
// An action changes its target node over time. Run one with Node::runAction;
// the manager advances it once per fixed step, starting with the step after
// the one in which it was run (so even a zero-length action makes its first
// change on the next step). Time is kept in double-precision seconds and
// compared with a tolerance of a microsecond, so a 0.5 s delay on a 60 Hz step
// ends exactly on step 30 and elapsed time carries between the steps of a
// sequence without drift.
//
// One action instance runs on one node at a time. Callbacks run from inside an
// action may stop it, stop every action of the node, run new ones or remove
// the node: a stopped action has no target, and composites check that after
// each child so nothing runs after its own stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/ref.h"

namespace eng {

class Node;

inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr double kForever = std::numeric_limits<double>::infinity();

class Action : public RefCounted {
 public:
  Action() { ++liveCount_; }
  ~Action() override { --liveCount_; }
  // Actions alive in the process, running or held (soak and leak checks).
  static size_t getLiveCount() { return liveCount_; }

  // Binds the action to `target` and resets its progress.
  virtual void start(Node* target);
  // Advances by dt seconds; returns true once the action has finished (the
  // same answer isDone() gives afterwards).
  virtual bool step(double dt) = 0;
  // Unbinds the action; called when it finishes or is stopped.
  virtual void stop();
  virtual bool isDone() const = 0;
  // Total length in seconds; kForever for endless actions.
  virtual double getDuration() const = 0;
  // A new action that undoes this one over the same time, or null when the
  // action has no reverse.
  virtual Ref<Action> reverse() const { return nullptr; }

  Node* getTarget() const { return target_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  bool isRunning() const { return target_ != nullptr; }

 protected:
  Node* target_ = nullptr;  // set between start() and stop(); not owning

 private:
  friend class ActionManager;
  int tag_ = -1;
  uint64_t startFrame_ = 0;             // the frame in which the action was run
  static inline size_t liveCount_ = 0;  // main thread only
};

// An action with a fixed duration whose effect is a function of its progress
// t in [0, 1]. Subclasses implement update(t).
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}

  void start(Node* target) override;
  bool step(double dt) override;
  bool isDone() const override { return elapsed_ + kTimeEpsilon >= duration_; }
  double getDuration() const override { return duration_; }
  double getElapsed() const { return elapsed_; }

  // Applies the effect at progress t (0 start, 1 end). Easing wrappers call it
  // with shaped values, possibly outside [0, 1].
  virtual void update(float t) = 0;

 protected:
  double duration_;
  double elapsed_ = 0;
};

// Advances the actions of every node that has some. Owned by the director.
class ActionManager {
 public:
  ActionManager() = default;
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Advances every action of every unpaused node by dt, skipping actions run
  // during the current frame.
  void update(double dt, uint64_t frame);

  void add(Node* target, Action* action, uint64_t frame);
  void remove(Node* target, Action* action);
  void removeByTag(Node* target, int tag, bool all);
  void removeAll(Node* target);
  // Called by a node's destructor.
  void forget(Node* target);

  size_t targetCount() const { return targets_.size(); }

 private:
  void compactTarget(Node* target);
  void compactTargets();

  std::vector<Node*> targets_;  // nodes with actions; null slots are compacted after update
  Node* updatingTarget_ = nullptr;
};

}  // namespace eng

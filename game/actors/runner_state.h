// runner_state.h: what a bandit or cop (a runner) is doing. A runner is a
// sprite carrying four state flags of its own, so one runner's throw never
// holds back another runner's brain. The brains and the running step
// (runners.cpp) and the runners' idle, strike and power reactions set them;
// only the bandit brain reads one (`runnerPowering`). Also how a runner's
// kind is told: its shadow child is tagged 0 on a cop and 1 on a bandit.
// Depends on the engine's sprite and the tag table.
#pragma once

#include "engine/media/sprite.h"
#include "game/combat/tags.h"

namespace zorvane {

struct RunnerFlags {
  bool runnerIdle = true;
  bool runnerRunning = false;
  bool runnerStriking = false;
  bool runnerPowering = false;
  // Brain calls in a row that found the target in reach with the runner above
  // the street's top, where its blows pass over the street.
  int callsInReachAboveTheStreet = 0;
};

// The sprite of a bandit or cop: a plain sprite with the runner's flags.
class RunnerSprite : public eng::Sprite {
 public:
  RunnerFlags flags;
};

// The four states a runner moves between; each sets its own flag and clears
// the other three.
enum class RunnerState { Idle, Running, Striking, Powering };

// The flags of a runner node; null for any other node and for null.
inline RunnerFlags* runnerFlags(eng::Node* node) {
  auto* runner = dynamic_cast<RunnerSprite*>(node);
  return runner ? &runner->flags : nullptr;
}

// Records `state` on a runner; does nothing for any other node.
inline void setRunnerState(eng::Node* node, RunnerState state) {
  if (RunnerFlags* f = runnerFlags(node)) {
    f->runnerIdle = state == RunnerState::Idle;
    f->runnerRunning = state == RunnerState::Running;
    f->runnerStriking = state == RunnerState::Striking;
    f->runnerPowering = state == RunnerState::Powering;
  }
}

// A cop's shadow child carries tag 0; a bandit's carries 1.
inline bool isCop(const eng::Node& runner) {
  return runner.getChildByTag(node::kCopShadow) != nullptr;
}

}  // namespace zorvane

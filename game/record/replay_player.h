// replay_player.h: plays a recorded fight again (--replay FILE), headless or
// in a window. It puts back the clock, the random state and the game-wide
// variables the fight was built with, builds the fight the way it was built
// (at launch, or inside a step and faded in), queues every recorded input at
// its step, compares the state hashes stored along the way and ends the run
// at the closing step, printing whether the closing state matches.
#pragma once

#include <cstddef>
#include <string>

#include "game/record/replay_file.h"

namespace zorvane {

class ReplayPlayer {
 public:
  // Reads and checks the file; false with a message naming the problem (and
  // its line) when it cannot be played.
  bool load(const std::string& path, std::string& error);
  // Builds the lead-in and the fight as the recording did; the first scene.
  void start();
  // Between two steps: checks the state the last step left, queues the next
  // step's input, ends the run at the closing step.
  void betweenSteps();
  // 0 while matching and once the closing state matched; 1 when it did not.
  int status() const { return status_; }
  bool isDone() const { return done_; }

 private:
  void buildFight();
  bool compare(uint64_t step, uint64_t recorded, bool closing);
  void blame() const;
  void queueInput(uint64_t step);
  void holdTouches() const;

  std::string path_;
  Replay replay_;
  size_t nextEvent_ = 0;
  size_t nextCheck_ = 0;
  int hookId_ = 0;
  int status_ = 0;
  bool done_ = false;
};

// The replay the run plays, or null; startFirstScene asks for it.
ReplayPlayer* activeReplay();
void setActiveReplay(ReplayPlayer* player);

}  // namespace zorvane

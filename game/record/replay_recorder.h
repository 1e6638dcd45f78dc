// replay_recorder.h: records every fight of a run to a replay file in the
// data folder's replays/ (the newest 20 are kept). The fight factory reports
// each fight as it is built; from then on every input the dispatcher delivers
// is stored with its step, with a state hash every 10 s, until the fight
// gives way to another scene or the run ends. Recording only reads the world.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/input/input_dispatcher.h"
#include "game/record/replay_file.h"
#include "game/state/game_state.h"

namespace eng {
class Scene;
}

namespace zorvane {

// The name of this build as replays record it: version and source revision.
const char* buildName();

// Replay files kept in the replays folder.
inline constexpr int kKeptReplays = 20;
// What the name of a replay the recorder wrote tells, in the order the names
// are pruned by: when it was written, then its number within the process.
struct RecordingName {
  uint64_t stamp = 0;  // yyyymmddhhmmssmmm, UTC
  uint64_t count = 0;
  uint64_t process = 0;
  auto operator<=>(const RecordingName&) const = default;
};
// Whether `name` is exactly as the recorder names its files
// ("fight-<yyyymmdd>-<hhmmss>.<mmm>-<pid>-<n>.zrp"); fills `key`.
bool parseRecordingName(std::string_view name, RecordingName& key);

// Steps between two state hashes stored along a fight.
inline constexpr uint64_t kReplayCheckSteps = 600;

class ReplayRecorder {
 public:
  // `folder` ends in '/'; the files go there, created on the first fight.
  explicit ReplayRecorder(std::string folder);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Between two steps: notes the end of the last step (hashes, the fight
  // leaving). The runner calls it before every step.
  void betweenSteps();
  // The run has ended: closes a fight still open.
  void finish();
  // Path of the last replay written, empty before any.
  const std::string& lastPath() const { return lastPath_; }

 private:
  enum class Phase { Idle, Built, Running };
  void onFightBuilt(const SceneArgs& args);
  void onInput(const eng::DeliveredInput& input);
  void close();
  bool write();
  void prune() const;

  std::string folder_;
  Phase phase_ = Phase::Idle;
  Replay replay_;
  const eng::Scene* scene_ = nullptr;  // the fight's scene, compared only, never used
  std::string lastPath_;
  int written_ = 0;
  bool folderWarned_ = false;
};

}  // namespace zorvane

// replay_recorder.cpp: the fight's life as the recorder sees it. Built: the
// factory ran in this step (or before the first); the random state at the end
// of that step is noted. Running: the fight's scene is the running scene.
// Closed: the scene asked to give way, or the run ended.
#include "game/record/replay_recorder.h"

#include <unistd.h>  // getpid: file names unique across parallel runs
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/file_writes.h"
#include "engine/platform/writable_path.h"
#include "game/fight/endless_fight_scene.h"
#include "game/menus/scene_chain.h"
#include "game/platform/bridge.h"
#include "game/record/asset_pack.h"
#include "game/record/world_dump.h"
#include "game/state/fight_carryover.h"
#include "game/state/fight_start.h"

#include "zorvane_revision.h"  // the source commit, written at every build

#ifndef ZORVANE_VERSION
#define ZORVANE_VERSION "unknown"
#endif

namespace zorvane {
namespace {

ReplayEvent::Kind kindOf(const eng::DeliveredInput& in) {
  using K = ReplayEvent::Kind;
  if (in.isKey) return in.pressed ? K::KeyDown : K::KeyUp;
  switch (in.phase) {
    case eng::TouchPhase::Began:
      return K::TouchBegan;
    case eng::TouchPhase::Moved:
      return K::TouchMoved;
    case eng::TouchPhase::Ended:
      return K::TouchEnded;
    case eng::TouchPhase::Cancelled:
      return K::TouchCancelled;
  }
  return K::TouchCancelled;
}

// UTC time to the millisecond, so names sort in the order they were written.
std::string timeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[40];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d.%03d", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
  return text;
}

namespace fs = std::filesystem;

// Reads `count` decimal digits of `name` from `at` into `value`.
bool digitsAt(std::string_view name, size_t& at, size_t count, uint64_t& value) {
  if (at + count > name.size()) return false;
  value = 0;
  for (size_t end = at + count; at < end; ++at) {
    if (name[at] < '0' || name[at] > '9') return false;
    value = value * 10 + uint64_t(name[at] - '0');
  }
  return true;
}

// Reads 1 to 10 digits up to `stop`.
bool numberUpTo(std::string_view name, size_t& at, char stop, uint64_t& value) {
  const size_t end = name.find(stop, at);
  return end != std::string_view::npos && end > at && end - at <= 10 &&
         digitsAt(name, at, end - at, value) && name[at++] == stop;
}

const eng::Scene* fightScene() {
  if (!currentFightLayer) return nullptr;
  return dynamic_cast<const eng::Scene*>(currentFightLayer->getParent());
}

}  // namespace

bool parseRecordingName(std::string_view name, RecordingName& key) {
  // fight-<yyyymmdd>-<hhmmss>.<mmm>-<pid>-<n>.zrp
  if (!name.starts_with("fight-") || !name.ends_with(".zrp")) return false;
  const std::string_view rest = name.substr(0, name.size() - 4);
  size_t at = 6;
  uint64_t day = 0, time = 0, ms = 0;
  auto sep = [&](char c) { return at < rest.size() && rest[at++] == c; };
  if (!digitsAt(rest, at, 8, day) || !sep('-') || !digitsAt(rest, at, 6, time) || !sep('.') ||
      !digitsAt(rest, at, 3, ms) || !sep('-') || !numberUpTo(rest, at, '-', key.process))
    return false;
  key.stamp = (day * 1000000 + time) * 1000 + ms;
  const size_t left = rest.size() - at;
  return left > 0 && left <= 10 && digitsAt(rest, at, left, key.count);
}

const char* buildName() {
  static const std::string name =
      std::string(ZORVANE_VERSION) + "+" + (*ZORVANE_REVISION ? ZORVANE_REVISION : "local");
  return name.c_str();
}

ReplayRecorder::ReplayRecorder(std::string folder) : folder_(std::move(folder)) {
  setFightStartHook([this](const SceneArgs& args) { onFightBuilt(args); });
  eng::InputDispatcher::get().setDeliveryObserver(
      [this](const eng::DeliveredInput& in) { onInput(in); });
}

ReplayRecorder::~ReplayRecorder() {
  setFightStartHook({});
  eng::InputDispatcher::get().setDeliveryObserver({});
}

void ReplayRecorder::onFightBuilt(const SceneArgs& args) {
  if (phase_ != Phase::Idle) close();  // a new fight while one was open
  auto& director = eng::Director::get();
  replay_ = Replay{};
  replay_.build = buildName();
  replay_.seed = eng::random().seed();
  replay_.random = eng::random().getState();
  replay_.stage = args.stage;
  replay_.difficulty = args.difficulty;
  // The menus pass 1 for the first one-player fight; the fight plays 1 and 2
  // alike, and 2 is what --mode and the menus' later fights use.
  replay_.mode = args.mode == 3 ? 3 : 2;
  replay_.opponent = args.opponent ? args.opponent : "";
  for (const char* id : args.team)
    if (id)
      replay_.team.emplace_back(id);
    else
      break;
  replay_.launch = director.getRunningScene() == nullptr;
  replay_.startStep = director.getFrame();
  replay_.fadeSeconds = replay_.launch ? 0 : kSceneFadeSeconds;
  for (const eng::KeyCode key : eng::InputDispatcher::get().heldKeys())
    replay_.heldKeys.push_back(static_cast<int>(key));
  replay_.globals = captureGlobals();
  replay_.savesLeft = std::max(rewardedSavesLeft(), -1);
  replay_.pack = fightPackHashes();
  phase_ = Phase::Built;
  scene_ = nullptr;
}

void ReplayRecorder::onInput(const eng::DeliveredInput& in) {
  if (phase_ == Phase::Idle) return;
  ReplayEvent e;
  e.step = eng::Director::get().getFrame();
  if (e.step <= replay_.startStep) return;  // delivered before the fight was built
  e.kind = kindOf(in);
  e.code = static_cast<int>(in.key);
  e.source = in.source;
  e.x = in.location.x;
  e.y = in.location.y;
  replay_.events.push_back(e);
}

void ReplayRecorder::betweenSteps() {
  if (phase_ == Phase::Idle) return;
  auto& director = eng::Director::get();
  const uint64_t step = director.getFrame();
  if (phase_ == Phase::Built) {
    if (!scene_) {
      // The end of the building step (or, at launch, the moment before the
      // first step): the scene the fight replaces may have drawn numbers
      // after the factory ran.
      scene_ = fightScene();
      replay_.randomAfter = eng::random().getState();
      // Touches still down then began under the scene the fight replaced:
      // their moves and ends come later, and the replay must know them.
      for (const auto& held : eng::InputDispatcher::get().heldTouches())
        replay_.heldTouches.push_back({held.source, held.touch.id, held.touch.location.x,
                                       held.touch.location.y, held.swallowed});
      if (!scene_) {
        phase_ = Phase::Idle;  // the fight was released before it ran
        return;
      }
    }
    if (director.getRunningScene() != scene_) return;
    phase_ = Phase::Running;
  }
  if (director.getRunningScene() != scene_ || director.isLeavingScene()) {
    close();
    return;
  }
  if (step > replay_.startStep && (step - replay_.startStep) % kReplayCheckSteps == 0)
    replay_.checks.push_back({step, stateHash()});
}

void ReplayRecorder::finish() {
  if (phase_ != Phase::Idle) close();
}

void ReplayRecorder::close() {
  if (phase_ == Phase::Built && !scene_) replay_.randomAfter = eng::random().getState();
  auto& director = eng::Director::get();
  replay_.endStep = std::max<uint64_t>(director.getFrame(), replay_.startStep + 1);
  replay_.endHash = stateHash();
  // Ended inside the fight's opening fade: the scene it replaces is still on,
  // and the closing state names it.
  const eng::Scene* running = director.getRunningScene();
  const auto fadeSteps =
      static_cast<uint64_t>(std::ceil(replay_.fadeSeconds / director.getAnimationInterval()));
  const bool inFade = !replay_.launch && director.isFading() && director.isLeavingScene() &&
                      replay_.endStep <= replay_.startStep + fadeSteps;
  replay_.leadIn = inFade && running ? running->getName() : "";
  // Nothing after the end; checks at the closing step repeat the end.
  std::erase_if(replay_.checks, [&](const ReplayCheck& c) { return c.step >= replay_.endStep; });
  phase_ = Phase::Idle;
  scene_ = nullptr;
  if (write()) prune();
}

bool ReplayRecorder::write() {
  // A data folder that could not be made was warned about once already.
  if (folder_.starts_with(eng::getWritablePath()) && !eng::isWritablePathUsable()) return false;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(fs::path(folder_).parent_path(), ec))) {
    if (!folderWarned_)
      eng::warnLog("replays: %s is a symbolic link, not followed; fights are not recorded",
                   folder_.c_str());
    folderWarned_ = true;
    return false;
  }
  fs::create_directories(folder_, ec);
  const std::string path = folder_ + "fight-" + timeStamp() + "-" + std::to_string(getpid()) + "-" +
                           std::to_string(++written_) + ".zrp";
  // Through a scratch file: a full disk leaves no empty replay behind.
  if (const int error = eng::writeFileDurably(path, formatReplay(replay_), false); error != 0) {
    eng::warnLog("replays: cannot write %s (%s); this fight is not recorded", path.c_str(),
                 eng::writeErrorText(error).c_str());
    return false;
  }
  lastPath_ = path;
  return true;
}

// Keeps the newest of the recorder's own files: regular files named as it
// names them, by their time stamp. Anything else in the folder (the player's
// own copies, links, folders) is never touched.
void ReplayRecorder::prune() const {
  std::error_code ec;
  std::vector<std::pair<RecordingName, std::string>> own;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    RecordingName key;
    if (parseRecordingName(name, key) && entry.is_regular_file(ec) && !entry.is_symlink(ec))
      own.emplace_back(key, name);
  }
  if (own.size() <= size_t(kKeptReplays)) return;
  std::sort(own.begin(), own.end());
  for (size_t i = 0; i + kKeptReplays < own.size(); ++i) fs::remove(folder_ + own[i].second, ec);
}

}  // namespace zorvane

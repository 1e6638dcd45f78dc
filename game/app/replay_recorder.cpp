// replay_recorder.cpp: the fight's life as the recorder sees it. Built: the
// factory ran in this step (or before the first); the random state at the end
// of that step is noted. Running: the fight's scene is the running scene.
// Closed: the scene asked to give way, or the run ended.
#include "game/app/replay_recorder.h"

#include <unistd.h>  // getpid: file names unique across parallel runs
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/app/fight_carryover.h"
#include "game/app/scene_chain.h"
#include "game/app/world_dump.h"
#include "game/fight/endless_fight_scene.h"

#ifndef ZORVANE_BUILD
#define ZORVANE_BUILD "unknown"
#endif

namespace zorvane {
namespace {

FightStartHook& fightStartHook() {
  static FightStartHook hook;
  return hook;
}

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

const eng::Scene* fightScene() {
  if (!currentFightLayer) return nullptr;
  return dynamic_cast<const eng::Scene*>(currentFightLayer->getParent());
}

}  // namespace

void setFightStartHook(FightStartHook hook) {
  fightStartHook() = std::move(hook);
}

void notifyFightStart(const SceneArgs& args) {
  if (fightStartHook()) fightStartHook()(args);
}

const char* buildName() {
  return ZORVANE_BUILD;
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
  replay_.mode = args.mode;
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
  replay_.endStep = std::max<uint64_t>(eng::Director::get().getFrame(), replay_.startStep + 1);
  replay_.endHash = stateHash();
  // Nothing after the end; checks at the closing step repeat the end.
  std::erase_if(replay_.checks, [&](const ReplayCheck& c) { return c.step >= replay_.endStep; });
  phase_ = Phase::Idle;
  scene_ = nullptr;
  if (write()) prune();
}

bool ReplayRecorder::write() {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::string path = folder_ + "fight-" + timeStamp() + "-" + std::to_string(getpid()) + "-" +
                           std::to_string(++written_) + ".zrp";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << formatReplay(replay_);
  out.close();
  if (!out) {
    eng::debugLog("cannot write the replay '%s'\n", path.c_str());
    return false;
  }
  lastPath_ = path;
  return true;
}

// Keeps the newest files; names sort by the time they were written.
void ReplayRecorder::prune() const {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("fight-") && name.ends_with(".zrp")) names.push_back(name);
  }
  if (names.size() <= size_t(kKeptReplays)) return;
  std::sort(names.begin(), names.end());
  for (size_t i = 0; i + kKeptReplays < names.size(); ++i)
    std::filesystem::remove(folder_ + names[i], ec);
}

}  // namespace zorvane

// replay_player.cpp: the recorded fight's start, input and checks.
#include "game/record/replay_player.h"

#include <cstdio>

#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "game/fight/endless_fight_scene.h"
#include "game/platform/bridge.h"
#include "game/record/asset_pack.h"
#include "game/record/replay_recorder.h"
#include "game/record/world_dump.h"
#include "game/state/fight_carryover.h"
#include "game/state/game_state.h"
#include "game/state/run_end.h"

namespace zorvane {
namespace {

ReplayPlayer* active = nullptr;

eng::TouchPhase phaseOf(ReplayEvent::Kind kind) {
  switch (kind) {
    case ReplayEvent::Kind::TouchBegan:
      return eng::TouchPhase::Began;
    case ReplayEvent::Kind::TouchMoved:
      return eng::TouchPhase::Moved;
    case ReplayEvent::Kind::TouchEnded:
      return eng::TouchPhase::Ended;
    default:
      return eng::TouchPhase::Cancelled;
  }
}

double secondsAt(uint64_t step) {
  return static_cast<double>(step) * eng::Director::get().getAnimationInterval();
}

}  // namespace

ReplayPlayer* activeReplay() {
  return active;
}

void setActiveReplay(ReplayPlayer* player) {
  active = player;
}

bool ReplayPlayer::load(const std::string& path, std::string& error) {
  ReplayError bad;
  if (!loadReplay(path, replay_, bad)) {
    error = path + (bad.line > 0 ? ":" + std::to_string(bad.line) : "") + ": " + bad.message;
    return false;
  }
  for (const std::string& id : replay_.team)
    if (!findFighter(id)) {
      error = path + ": unknown fighter '" + id + "' in the team";
      return false;
    }
  if (!replay_.opponent.empty() && !findFighter(replay_.opponent)) {
    error = path + ": unknown opponent '" + replay_.opponent + "'";
    return false;
  }
  // The values are put back once more when the fight is built; this checks them.
  if (std::string why; !restoreGlobals(replay_.globals, why)) {
    error = path + ": " + why;
    return false;
  }
  path_ = path;
  return true;
}

void ReplayPlayer::start() {
  auto& director = eng::Director::get();
  if (replay_.launch) {
    buildFight();
    // Built at launch, nothing else draws numbers before the first step: the
    // fight built from the 'random' state must reach the 'random-after' one.
    if (eng::random().getState() != replay_.randomAfter) {
      std::printf(
          "replay: %s: the fight built from its 'random' line does not reach its "
          "'random-after' state: the file does not hold the fight it recorded\n",
          path_.c_str());
      std::fflush(stdout);
      done_ = true;
      status_ = 1;
      requestExit(status_);
    }
    eng::random().setState(replay_.randomAfter);
    return;
  }
  // An empty scene stands for the one the fight replaced (by its name where
  // the recording ended with it still on); the clock resumes just before the
  // building step, with the keys that were down then.
  auto lead = eng::Scene::create();
  lead->setName(replay_.leadIn.empty() ? "ReplayLeadIn" : replay_.leadIn);
  director.runWithScene(lead.get());
  director.setFrame(replay_.startStep - 1);
  for (const int code : replay_.heldKeys)
    eng::InputDispatcher::get().queueKey(static_cast<eng::KeyCode>(code), true);
  // Built in the input phase of its step, as the versus screen's action built
  // it: its actions and timers start counting from the next step either way.
  hookId_ = director.addStepHook([this] {
    auto& d = eng::Director::get();
    if (d.getFrame() != replay_.startStep) return;
    d.removeStepHook(hookId_);
    buildFight();
  });
}

void ReplayPlayer::buildFight() {
  std::string ignored;  // checked by load
  restoreGlobals(replay_.globals, ignored);
  // Whether the save-me offer grants a save depends on today's count: the
  // replay's folder is given the one the recording started from.
  if (replay_.savesLeft >= 0) setRewardedSavesLeft(replay_.savesLeft);
  eng::random().setState(replay_.random);
  TeamList team{};
  for (size_t i = 0; i < replay_.team.size() && i < team.size(); ++i)
    team[i] = findFighter(replay_.team[i])->id;
  auto scene = EndlessFightScene::scene(team.data(), replay_.opponent.c_str(), replay_.difficulty,
                                        1, 0, 0, replay_.stage, replay_.mode);
  auto& director = eng::Director::get();
  if (replay_.launch)
    director.runWithScene(scene.get());
  else
    director.replaceScene(scene.get(), static_cast<float>(replay_.fadeSeconds));
}

void ReplayPlayer::betweenSteps() {
  if (done_) return;
  const uint64_t step = eng::Director::get().getFrame();
  if (!replay_.launch && step == replay_.startStep) eng::random().setState(replay_.randomAfter);
  if (step == replay_.startStep) holdTouches();
  for (; nextCheck_ < replay_.checks.size() && replay_.checks[nextCheck_].step <= step;
       ++nextCheck_) {
    if (replay_.checks[nextCheck_].step == step &&
        !compare(step, replay_.checks[nextCheck_].hash, false))
      return;
  }
  if (step >= replay_.endStep) {
    compare(step, replay_.endHash, true);
    return;
  }
  queueInput(step + 1);
}

// The touches down at the end of the building step, as the recording left
// them: the fight hears their moves and ends, and new touches get other ids.
void ReplayPlayer::holdTouches() const {
  auto& input = eng::InputDispatcher::get();
  for (const ReplayHeldTouch& t : replay_.heldTouches) {
    eng::InputDispatcher::HeldTouch held;
    held.source = t.source;
    held.touch.id = t.id;
    held.touch.location = held.touch.previousLocation = held.touch.startLocation = {t.x, t.y};
    held.swallowed = t.swallowed;
    input.registerHeldTouch(held);  // sources and ids are unique, checked by the parser
  }
}

void ReplayPlayer::queueInput(uint64_t step) {
  auto& input = eng::InputDispatcher::get();
  for (; nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].step <= step;
       ++nextEvent_) {
    const ReplayEvent& e = replay_.events[nextEvent_];
    if (e.isKey())
      input.queueKey(static_cast<eng::KeyCode>(e.code), e.kind == ReplayEvent::Kind::KeyDown);
    else
      input.queueTouch(phaseOf(e.kind), e.source, {e.x, e.y});
  }
}

// Says why a replay departs from its recording: another asset pack, another
// build, or (neither) a file that does not hold the fight it recorded.
void ReplayPlayer::blame() const {
  const std::vector<std::string> differ = replay_.pack.empty()
                                              ? std::vector<std::string>{}
                                              : differingFolders(replay_.pack, fightPackHashes());
  if (!differ.empty()) {
    std::string folders;
    for (const std::string& f : differ) folders += (folders.empty() ? "" : ", ") + f;
    std::printf(
        "replay: %s was recorded with another asset pack (%s differ%s here); this pack does "
        "not play that fight the same way, so it stops here\n",
        path_.c_str(), folders.c_str(), differ.size() == 1 ? "s" : "");
  } else if (replay_.build != buildName())
    std::printf(
        "replay: %s was recorded by build %s; this build (%s) no longer plays that fight the "
        "same way, so it stops here\n",
        path_.c_str(), replay_.build.c_str(), buildName());
  else
    std::printf("replay: same build %s: the file does not hold the fight it recorded\n",
                buildName());
}

// Prints the verdict at a check or at the end; false (and the run ends) on a
// difference, so a fight that departs from the recording is not played on.
bool ReplayPlayer::compare(uint64_t step, uint64_t recorded, bool closing) {
  const uint64_t hash = stateHash();
  const bool same = hash == recorded;
  if (same && !closing) return true;
  done_ = true;
  status_ = same ? 0 : 1;
  if (same) {
    std::printf("replay: the closing state matches the recording: %s at step %llu (%.2f s)\n",
                formatStateHash(hash).c_str(), static_cast<unsigned long long>(step),
                secondsAt(step));
  } else {
    std::printf(
        "replay: NOT MATCHING: %s state at step %llu (%.2f s) is %s, the recording has %s\n",
        closing ? "the closing" : "the", static_cast<unsigned long long>(step), secondsAt(step),
        formatStateHash(hash).c_str(), formatStateHash(recorded).c_str());
    blame();
  }
  std::fflush(stdout);
  requestExit(status_);
  return same;
}

}  // namespace zorvane

// runner.cpp: the headless scenario runner.
#include "game/app/runner.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/media/software_renderer.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/writable_path.h"
#include "game/app/event_log.h"
#include "game/app/game_state.h"
#include "game/app/input_script.h"
#include "game/app/world_dump.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {
namespace {

int exitStatus = 0;  // set by requestExit; the run's status when it ends

// Half a step: times in scripts and --at are matched to the nearest step.
constexpr double kTimeSlack = 0.5 / 60.0;

// The team list a --team flag asks for: two players take the first two
// fighters; one player with a single pick gets that pick's fixed team.
TeamList teamFor(const RunOptions& options) {
  TeamList team{};
  if (options.mode == 3) {
    copyName(player2, options.team.size() > 1 ? options.team[1].c_str() : options.team[0].c_str());
    return twoPlayerTeam(findFighter(options.team[0])->id);
  }
  if (options.team.size() == 1) return *onePlayerTeam(options.team[0]);
  for (size_t i = 0; i < options.team.size() && i < kSlotCount - 1; ++i)
    team[i] = findFighter(options.team[i])->id;
  return team;
}

class ScenarioRunner {
 public:
  explicit ScenarioRunner(const RunOptions& options) : options_(options) {}
  int run();

 private:
  bool begin();
  void queueScriptedInput();
  void takeDueScreenshots();
  bool writeDump();

  const RunOptions& options_;
  EventLog events_;
  std::vector<ScriptEvent> script_;
  size_t nextEvent_ = 0;
  std::vector<Screenshot> shots_;  // not yet taken, in time order
  std::unique_ptr<eng::SoftwareRenderer> canvas_;
};

bool ScenarioRunner::begin() {
  if (!options_.inputScript.empty()) {
    ScriptError error;
    if (!loadInputScript(options_.inputScript, script_, error)) {
      std::fprintf(stderr, "zorvane: %s:%d: %s\n", options_.inputScript.c_str(), error.line,
                   error.message.c_str());
      return false;
    }
  }
  std::string error;
  if (!options_.eventsPath.empty() && !events_.open(options_.eventsPath, error)) {
    std::fprintf(stderr, "zorvane: %s\n", error.c_str());
    return false;
  }
  shots_ = options_.screenshots;
  std::stable_sort(shots_.begin(), shots_.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.at < b.at; });
  if (!shots_.empty())
    canvas_ = std::make_unique<eng::SoftwareRenderer>(int(kHeadlessWidth), int(kHeadlessHeight));
  return true;
}

void ScenarioRunner::queueScriptedInput() {
  auto& input = eng::InputDispatcher::get();
  const double now = eng::Director::get().getTime() + kTimeSlack;
  for (; nextEvent_ < script_.size() && script_[nextEvent_].time <= now; ++nextEvent_) {
    const ScriptEvent& e = script_[nextEvent_];
    const eng::Vec2 at{e.x * kHeadlessWidth, e.y * kHeadlessHeight};
    switch (e.kind) {
      case ScriptEvent::Kind::KeyDown:
        input.queueKey(eng::KeyCode(e.code), true);
        break;
      case ScriptEvent::Kind::KeyUp:
        input.queueKey(eng::KeyCode(e.code), false);
        break;
      case ScriptEvent::Kind::TouchBegan:
        input.queueTouch(eng::TouchPhase::Began, e.code, at);
        break;
      case ScriptEvent::Kind::TouchMoved:
        input.queueTouch(eng::TouchPhase::Moved, e.code, at);
        break;
      case ScriptEvent::Kind::TouchEnded:
        input.queueTouch(eng::TouchPhase::Ended, e.code, at);
        break;
    }
  }
}

// Draws the frame only at screenshot times, so a long run stays cheap.
void ScenarioRunner::takeDueScreenshots() {
  auto& director = eng::Director::get();
  while (!shots_.empty() && shots_.front().at <= director.getTime() + kTimeSlack) {
    const Screenshot shot = shots_.front();
    shots_.erase(shots_.begin());
    director.setRenderer(canvas_.get());
    director.drawFrame();
    director.setRenderer(nullptr);
    const bool saved = canvas_->savePng(shot.path);
    if (!saved)
      std::fprintf(stderr, "zorvane: cannot write the screenshot '%s'\n", shot.path.c_str());
    events_.write("screenshot", {{"path", shot.path}, {"saved", saved}});
  }
}

bool ScenarioRunner::writeDump() {
  if (options_.dumpPath.empty()) return true;
  const std::string text =
      dumpWorld().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (options_.dumpToStdout()) {
    std::fprintf(stdout, "%s\n", text.c_str());
    std::fflush(stdout);
    return true;
  }
  std::FILE* f = std::fopen(options_.dumpPath.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "zorvane: cannot write the dump '%s'\n", options_.dumpPath.c_str());
    return false;
  }
  const bool ok = std::fputs(text.c_str(), f) >= 0 && std::fputc('\n', f) != EOF;
  return std::fclose(f) == 0 && ok;
}

int ScenarioRunner::run() {
  if (!begin()) return 2;
  auto& director = eng::Director::get();
  director.setEventPump(&eng::InputDispatcher::get());
  startFirstScene(options_);
  const double seconds = options_.seconds.value_or(10.0);
  const auto steps = static_cast<long>(std::llround(seconds / director.getAnimationInterval()));
  takeDueScreenshots();
  for (long i = 0; i < steps && !director.isEndRequested(); ++i) {
    queueScriptedInput();
    director.step();
    takeDueScreenshots();
  }
  const bool dumped = writeDump();
  events_.close();
  director.reset();
  eng::InputDispatcher::get().reset();
  director.setEventPump(nullptr);
  if (exitStatus != 0) return exitStatus;
  return dumped ? 0 : 1;
}

}  // namespace

bool applyRunSettings(const RunOptions& options, std::string& error) {
  if (options.seed) eng::random().setSeed(*options.seed);
  if (!options.assetRoot.empty()) eng::setAssetRoot(options.assetRoot);
  // A dump on standard output must stay parseable: debug lines go to the log only.
  eng::setDebugQuiet(options.quiet || options.dumpToStdout());
  if (!options.dataDir.empty()) eng::setWritablePath(options.dataDir);
  return eng::ensureWritablePath(error);
}

void startFirstScene(const RunOptions& options) {
  auto& director = eng::Director::get();
  director.setAnimationInterval(1.0 / 60.0);
  const TeamList team = teamFor(options);
  // Until the splash and menu scenes exist, every start opens the fight.
  auto scene = EndlessFightScene::scene(team.data(), options.opponent.c_str(), options.difficulty,
                                        1, 0, 0, options.stage, options.mode);
  director.runWithScene(scene.get());
}

int runHeadless(const RunOptions& options) {
  exitStatus = 0;
  auto& director = eng::Director::get();
  director.setWindowSize({kHeadlessWidth, kHeadlessHeight});
  director.setVisibleRect({0, 0}, {kHeadlessWidth, kHeadlessHeight});
  eng::TextureCache::get().setDeterministicAsync(true);
  // Silent, but every sound file is still checked; the event log sees each call.
  eng::SoundEngine::get().startHeadless();
  eng::SoundEngine::get().setRecording(false);
  std::string error;
  if (!applyRunSettings(options, error)) {
    std::fprintf(stderr, "zorvane: %s\n", error.c_str());
    return 2;
  }
  ScenarioRunner runner(options);
  return runner.run();
}

void requestExit(int status) {
  exitStatus = status;
  eng::Director::get().end();
}

}  // namespace zorvane

// headless_fight.h: what the fight benchmarks share: a 1280 x 720 headless
// world on the fixed 60 Hz step, a fight started in it with fresh progress
// files, and the thread's processor clock (on a shared machine, time spent
// descheduled would otherwise show up as spikes).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/writable_path.h"
#include "game/fight/endless_fight_scene.h"
#include "game/progress/progress_files.h"
#include "game/state/game_state.h"

namespace zorvane::bench {

inline constexpr int kStepsPerSecond = 60;

// A folder of this process's own, made by mkdtemp in the user's temporary
// folder ($TMPDIR, else /tmp) and removed when the program ends, ending in
// '/'. One per name; a program that cannot make one stops.
inline const std::string& privateFolder(const char* name) {
  struct Folder {
    std::string root, path;
    explicit Folder(const char* name) {
      const char* tmp = std::getenv("TMPDIR");
      root = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/zorvane-" + name + "-XXXXXX";
      if (!mkdtemp(root.data())) {
        std::perror("bench: cannot make a temporary folder");
        std::exit(2);
      }
      path = root + "/" + name + "/";
    }
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    }
  };
  static const Folder folder(name);
  return folder.path;
}

struct FightSetup {
  const char* progressDir;  // emptied first, so one run's clears never reach the next
  uint64_t seed;
  const char* opponent;  // "" for the stage's own
  int difficulty, stage;
};

// Player 1 plays "ryu" with partners (one-player mode).
inline eng::Ref<eng::Scene> startHeadlessFight(const FightSetup& f) {
  eng::Director& d = eng::Director::get();
  d.reset();
  eng::InputDispatcher::get().reset();
  d.setWindowSize({1280, 720});
  d.setVisibleRect({0, 0}, {1280, 720});
  d.setAnimationInterval(1.0 / kStepsPerSecond);
  d.setEventPump(&eng::InputDispatcher::get());
  progress::flushWrites();  // the last fight's saves, before their folder goes
  std::filesystem::remove_all(f.progressDir);
  eng::setWritablePath(f.progressDir);
  eng::setDebugQuiet(true);
  eng::SoundEngine::get().startHeadless();
  eng::TextureCache::get().setDeterministicAsync(true);
  eng::random().setSeed(f.seed);
  const TeamList& team = *onePlayerTeam("ryu");
  auto scene = EndlessFightScene::scene(team.data(), f.opponent, f.difficulty, 1, 0, 0, f.stage, 2);
  d.runWithScene(scene.get());
  return scene;
}

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace zorvane::bench

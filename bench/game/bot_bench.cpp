// bot_bench.cpp: how fast a bot fight simulates. BM_BotFight/stage/difficulty
// plays one fight with the bot at the keys, stepped at the fixed 60 Hz without
// drawing, until it is cleared or lost or after 600 simulated seconds; the
// counter sim_per_cpu is simulated seconds per second of the thread's
// processor time (the balance report's figure of merit per core).
//
// Uses the generated asset pack next to the executable, as the game does.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/writable_path.h"
#include "game/app/bot.h"
#include "game/app/game_state.h"
#include "game/fight/endless_fight_scene.h"

namespace {

using namespace zorvane;

constexpr int kStepsPerSecond = 60;
constexpr long kBudgetSteps = 600L * kStepsPerSecond;
constexpr const char* kProgressDir = "/tmp/zorvane-bench-bot/";

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

eng::Ref<eng::Scene> startFight(int stage, int difficulty) {
  eng::Director& d = eng::Director::get();
  d.reset();
  eng::InputDispatcher::get().reset();
  d.setWindowSize({1280, 720});
  d.setVisibleRect({0, 0}, {1280, 720});
  d.setAnimationInterval(1.0 / kStepsPerSecond);
  d.setEventPump(&eng::InputDispatcher::get());
  std::filesystem::remove_all(kProgressDir);
  eng::setWritablePath(kProgressDir);
  eng::setDebugQuiet(true);
  eng::SoundEngine::get().startHeadless();
  eng::TextureCache::get().setDeterministicAsync(true);
  eng::random().setSeed(7);
  auto scene =
      EndlessFightScene::scene(onePlayerTeam("ryu")->data(), "", difficulty, 1, 0, 0, stage, 2);
  d.runWithScene(scene.get());
  return scene;
}

void BM_BotFight(benchmark::State& state) {
  RunOptions options;
  options.stage = static_cast<int>(state.range(0));
  options.difficulty = static_cast<int>(state.range(1));
  long steps = 0;
  double cpu = 0;
  for (auto _ : state) {
    auto scene = startFight(options.stage, options.difficulty);
    Bot bot(options, 1, 7);
    eng::Director& d = eng::Director::get();
    const double start = threadSeconds();
    for (steps = 0; steps < kBudgetSteps && !d.isEndRequested(); ++steps) {
      bot.betweenSteps();
      d.step();
    }
    cpu = threadSeconds() - start;
    d.reset();
    eng::InputDispatcher::get().reset();
    d.setEventPump(nullptr);
  }
  const double simulated = static_cast<double>(steps) / kStepsPerSecond;
  state.counters["simulated_s"] = simulated;
  state.counters["sim_per_cpu"] = cpu > 0 ? simulated / cpu : 0;
}
// Stage 7 is the busiest (the largest waves); Brutal adds the most cannons.
BENCHMARK(BM_BotFight)
    ->Args({7, 4})
    ->Args({7, 1})
    ->Args({1, 1})
    ->ArgNames({"stage", "difficulty"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

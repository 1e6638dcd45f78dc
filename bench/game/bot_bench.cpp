// bot_bench.cpp: how fast a bot fight simulates. BM_BotFight/stage/difficulty
// plays one fight with the bot at the keys, stepped at the fixed 60 Hz without
// drawing, until it is cleared or lost or after 600 simulated seconds; the
// counter sim_per_cpu is simulated seconds per second of the thread's
// processor time (the balance report's figure of merit per core).
//
// Uses the generated asset pack next to the executable, as the game does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/game/headless_fight.h"
#include "engine/core/director.h"
#include "game/drive/bot.h"

namespace {

using namespace zorvane;

using bench::kStepsPerSecond;
using bench::threadSeconds;

constexpr long kBudgetSteps = 600L * kStepsPerSecond;

eng::Ref<eng::Scene> startFight(int stage, int difficulty) {
  return bench::startHeadlessFight(
      {bench::privateFolder("bench-bot").c_str(), 7, "", difficulty, stage});
}

void BM_BotFight(benchmark::State& state) {
  BotOrders options;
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

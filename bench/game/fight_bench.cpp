// fight_bench.cpp: whole fights, stepped at the fixed 60 Hz without drawing.
//
// BM_BusyFight: stage 7 on Brutal, player 1 with four partners, a key presser
// walking right and pressing the fight keys; player 1's side is kept alive so
// the whole stage is crossed: the run ends when it is (about 390 simulated
// seconds), or after the given time. Every step is timed on its own (its
// processor time); the counters give the median, the 99th percentile and the
// slowest step in milliseconds, the slowest step on which a partner arrived,
// the slowest level crossing (into levels 2 to 5), the opponent's arrival
// and the stage's clearing, and the simulated second of the clearing.
//
// BM_StateHash: the state hash the replay recorder stores every 10 s, in
// that fight.
//
// BM_Crowd/N: the same fight with the crowd topped up to N live runners; the
// counters give the median step and its share per runner.
//
// Uses the generated asset pack next to the executable, as the game does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "bench/game/headless_fight.h"
#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/input/key_codes.h"
#include "engine/media/software_renderer.h"
#include "engine/media/texture_cache.h"
#include "engine/physics/physics_body.h"
#include "engine/platform/writable_path.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/record/world_dump.h"
#include "game/state/game_state.h"

namespace {

using namespace zorvane;

using bench::kStepsPerSecond;

constexpr int kStageCleared = 7;  // levelValue once the opponent is beaten

eng::Ref<eng::Scene> startBusyFight() {
  return bench::startHeadlessFight(
      {bench::privateFolder("bench-fight").c_str(), 4242, "ryuevil", 4, 7});
}

void stopFight() {
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();
  eng::Director::get().setEventPump(nullptr);
}

// Player 1's side never falls, so the fight goes on to the end of the stage.
// A big crowd lands more than a full bar of blows in one step: it gets more.
void keepPlayerSideAlive(float health = 100) {
  if (_hudEndless) _hudEndless->fighterHealth = health;
  for (size_t i = 0; i < kOpponentSlot; ++i)
    if (dataSet[i]) dataSet[i]->health = health;
}

void key(eng::KeyCode code, bool down) {
  eng::InputDispatcher::get().queueKey(code, down);
}

// The key presser: walks right in bursts, steps up and down the street,
// punches and kicks every tenth of a second and throws a power every second
// (the meter decides whether one starts).
void pressFightKeys(long step) {
  constexpr long kTick = kStepsPerSecond / 10;
  if (step % kTick != 0) return;
  const long tick = step / kTick;
  const long k = tick % 40;
  if (k == 0) key(eng::letterKey('D'), true);
  if (k == 12) key(eng::letterKey('D'), false);
  if (k == 20) key(eng::letterKey('W'), true);
  if (k == 24) key(eng::letterKey('W'), false);
  if (k == 30) key(eng::letterKey('S'), true);
  if (k == 34) key(eng::letterKey('S'), false);
  const auto strike = eng::letterKey(tick % 2 == 0 ? 'V' : 'B');
  key(strike, true);
  key(strike, false);
  if (k % 10 == 5 && levelValue != kStageCleared) {  // Space on a cleared stage moves on
    key(eng::KeyCode::Space, true);
    key(eng::KeyCode::Space, false);
  }
}

int partnersOnBoard(const eng::Node& layer) {
  int n = 0;
  for (const auto& child : layer.getChildren()) n += node::isPartner(child->getTag()) ? 1 : 0;
  return n;
}

int liveRunners(const eng::Node& layer) {
  int n = 0;
  for (const auto& child : layer.getChildren()) {
    if (child->getTag() != node::kRunner) continue;
    const auto* body = dynamic_cast<const eng::PhysicsBody*>(child->getPhysicsBody());
    n += body && body->isEnabled() && body->getTag() == body::kRunner ? 1 : 0;
  }
  return n;
}

// The step's own processor time: on a machine shared with other work, the
// time the step spent descheduled would otherwise show up as 4 ms spikes.
double threadMs() {
  return bench::threadSeconds() * 1e3;
}

double stepMs(eng::Director& d) {
  const double start = threadMs();
  d.step();
  return threadMs() - start;
}

// Value at share q (0..1) of the sorted times.
double quantile(std::vector<double> times, double q) {
  if (times.empty()) return 0;
  const auto at = static_cast<size_t>(q * static_cast<double>(times.size() - 1) + 0.5);
  std::nth_element(times.begin(), times.begin() + static_cast<long>(at), times.end());
  return times[at];
}

void BM_BusyFight(benchmark::State& state) {
  const long steps = state.range(0) * kStepsPerSecond;
  std::vector<double> times;
  double arrivalMax = 0, crossingMax = 0, opponentMs = 0, clearingMs = 0;
  int level = 0, kills = 0;
  double clearedAt = -1;
  for (auto _ : state) {
    auto scene = startBusyFight();
    eng::Director& d = eng::Director::get();
    times.clear();
    times.reserve(static_cast<size_t>(steps));
    for (long i = 0; i < steps; ++i) {
      keepPlayerSideAlive();
      pressFightKeys(i);
      const int partners = partnersOnBoard(*currentFightLayer);
      const int before = levelValue;
      const double ms = stepMs(d);
      times.push_back(ms);
      if (currentFightLayer && partnersOnBoard(*currentFightLayer) > partners)
        arrivalMax = std::max(arrivalMax, ms);
      if (levelValue != before && levelValue <= 5) crossingMax = std::max(crossingMax, ms);
      if (levelValue != before && levelValue == 6) opponentMs = ms;
      if (levelValue != before && levelValue == kStageCleared) clearingMs = ms;
      if (levelValue == kStageCleared) {  // the opponent is beaten: the stage is crossed
        clearedAt = static_cast<double>(i + 1) / kStepsPerSecond;
        break;
      }
    }
    level = levelValue;
    kills = currentFightLayer ? currentFightLayer->killCount : 0;
    stopFight();
  }
  state.counters["median_ms"] = quantile(times, 0.5);
  state.counters["p99_ms"] = quantile(times, 0.99);
  state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
  state.counters["arrival_max_ms"] = arrivalMax;
  state.counters["crossing_max_ms"] = crossingMax;
  state.counters["opponent_ms"] = opponentMs;
  state.counters["clearing_ms"] = clearingMs;
  state.counters["level"] = level;
  state.counters["kills"] = kills;
  state.counters["cleared_at_s"] = clearedAt;
}
BENCHMARK(BM_BusyFight)->Arg(900)->ArgName("seconds")->Iterations(1)->Unit(benchmark::kMillisecond);

// Spawns runners through the fight's own spawner until `wanted` are alive.
void topUpCrowd(EndlessFightScene& layer, int wanted) {
  for (int live = liveRunners(layer); live < wanted; ++live) {
    copCountEndless = 0;
    gameStarted = 0;
    layer.createCop(0);
  }
}

constexpr float kCrowdHealth = 1e6f;

void BM_Crowd(benchmark::State& state) {
  const int wanted = static_cast<int>(state.range(0));
  auto scene = startBusyFight();
  eng::Director& d = eng::Director::get();
  long step = 0;
  // Warm-up: every partner has joined and the crowd has closed in.
  for (; step < 12 * kStepsPerSecond; ++step) {
    keepPlayerSideAlive(kCrowdHealth);
    pressFightKeys(step);
    topUpCrowd(*currentFightLayer, wanted);
    d.step();
  }
  std::vector<double> times;
  long runners = 0;
  for (auto _ : state) {
    keepPlayerSideAlive(kCrowdHealth);
    pressFightKeys(step++);
    topUpCrowd(*currentFightLayer, wanted);
    runners += liveRunners(*currentFightLayer);
    times.push_back(stepMs(d));
  }
  const double median = quantile(times, 0.5);
  const double live = static_cast<double>(runners) / static_cast<double>(times.size());
  state.counters["median_ms"] = median;
  state.counters["runners"] = live;
  state.counters["us_per_runner"] = 1000.0 * median / live;
  state.counters["game_over"] = gameOverCheckEndless;
  stopFight();
}
BENCHMARK(BM_Crowd)
    ->Arg(10)
    ->Arg(40)
    ->Arg(100)
    ->Arg(300)
    ->ArgName("runners")
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

// The whole frame of the busy fight drawn by the headless 1280x720 software
// back end, 20 s in (every partner on the street, a crowd, auras and powers):
// one step and one frame per iteration, the frame timed alone. Counters: the
// frame's median, 99th percentile and slowest time, and the batches (runs of
// one texture and blend sent to SDL) of the last and of the busiest frame. The step runs
// without the renderer, so each state is drawn once, as in the game (the
// back end keeps copies between frames, and a second drawing of one state
// would find every one of them ready).
void BM_FightFrame(benchmark::State& state) {
  auto scene = startBusyFight();
  eng::Director& d = eng::Director::get();
  eng::SoftwareRenderer screen(1280, 720);
  long step = 0;
  for (; step < 20 * kStepsPerSecond; ++step) {
    keepPlayerSideAlive();
    pressFightKeys(step);
    d.step();
  }
  d.setRenderer(&screen);
  d.drawFrame();  // untimed: the back end makes its copies of every picture on screen
  std::vector<double> times;
  int batchesMax = 0;
  for (auto _ : state) {
    keepPlayerSideAlive();
    pressFightKeys(step++);
    d.setRenderer(nullptr);
    d.step();
    d.setRenderer(&screen);
    const double start = threadMs();
    d.drawFrame();
    times.push_back(threadMs() - start);
    batchesMax = std::max(batchesMax, screen.getBatchCount());
  }
  state.counters["median_ms"] = quantile(times, 0.5);
  state.counters["p99_ms"] = quantile(times, 0.99);
  state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
  state.counters["batches"] = screen.getBatchCount();
  state.counters["batches_max"] = batchesMax;
  d.setRenderer(nullptr);
  stopFight();
}
BENCHMARK(BM_FightFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// The recorder's check hash in the busy fight 20 s in, every partner on the
// street: the state hash as taken (written straight to the hash) against the
// hash of the dump's compact text (the document built, then its text), each
// timed alone on the same world, alternating. Counters in microseconds.
void BM_StateHash(benchmark::State& state) {
  auto scene = startBusyFight();
  eng::Director& d = eng::Director::get();
  for (long step = 0; step < 20 * kStepsPerSecond; ++step) {
    keepPlayerSideAlive();
    pressFightKeys(step);
    d.step();
  }
  std::vector<double> direct, text;
  bool same = true;
  for (auto _ : state) {
    double start = threadMs();
    const uint64_t a = stateHash();
    direct.push_back(1e3 * (threadMs() - start));
    start = threadMs();
    const uint64_t b =
        fnv1a64(dumpWorld().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    text.push_back(1e3 * (threadMs() - start));
    same = same && a == b;
  }
  state.counters["hash_us"] = quantile(direct, 0.5);
  state.counters["text_hash_us"] = quantile(text, 0.5);
  state.counters["hash_max_us"] = *std::max_element(direct.begin(), direct.end());
  state.counters["same"] = same;
  stopFight();
}
BENCHMARK(BM_StateHash)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

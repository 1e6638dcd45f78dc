// brains_bench.cpp: one pairing pass of updateBots on a crowded street: the
// fight's own nodes, four partners and a crowd of runners, each runner
// re-choosing whom it chases and each partner its nearest enemy. A partner's
// brain runs one such pass on every call, every 0.3 s per partner.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/media/asset_path.h"
#include "engine/media/sprite.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/state/game_state.h"

namespace {

using namespace zorvane;

// A headless one-player fight with its timers stopped, so the board stays as laid out.
eng::Ref<eng::Scene> startStillFight() {
  eng::Director& d = eng::Director::get();
  d.reset();
  d.setWindowSize({1280, 720});
  d.setVisibleRect({0, 0}, {1280, 720});
  eng::setAssetRoot("/nonexistent-zorvane-bench-assets");
  eng::setDebugQuiet(true);
  eng::random().setSeed(7);
  const TeamList& team = *onePlayerTeam("ryu");
  auto scene = EndlessFightScene::scene(team.data(), "ryu", 1, 1, 0, 0, 1, 2);
  d.runWithScene(scene.get());
  currentFightLayer->unscheduleAllTimers();
  return scene;
}

void addFighter(EndlessFightScene& layer, const char* name, int tag, eng::Vec2 at) {
  auto n = eng::Sprite::create("images/fighters/ryu.png");
  n->setName(name);
  n->setTag(tag);
  n->setPosition(at);
  layer.addChild(n.get(), 4);
}

void BM_UpdateBots(benchmark::State& state) {
  auto scene = startStillFight();
  EndlessFightScene& layer = *currentFightLayer;
  const char* partners[] = {"girl", "ryuevil", "krio", "darkjon"};
  for (int i = 0; i < 4; ++i)
    addFighter(layer, partners[i], node::partnerTag(i), {100.0f + 40 * i, 200.0f + 30 * i});
  const auto runners = static_cast<int>(state.range(0));
  for (int i = 0; i < runners; ++i)
    addFighter(layer, "101", node::kRunner, {300.0f + 25 * i, 150.0f + 10 * (i % 30)});
  for (auto _ : state) layer.updateBots(0);
  state.counters["children"] = static_cast<double>(layer.getChildrenCount());
  eng::Director::get().reset();
}
BENCHMARK(BM_UpdateBots)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// title_screens_bench.cpp: the main menu's two costs. Building it (all
// sprites, nine buttons, eight sparkle emitters, the labels and the progress
// reads) happens within one step when the menu opens; a step of the running
// menu (pulses, ticker and every sparkle) is paid 60 times a second. The
// frame is not drawn: these are the game-side figures.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/game/headless_fight.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/media/asset_path.h"
#include "engine/platform/writable_path.h"
#include "game/menus/menu_scene.h"

namespace {

using namespace zorvane;

void headless() {
  eng::Director& d = eng::Director::get();
  d.reset();
  d.setWindowSize({1280, 720});
  d.setVisibleRect({0, 0}, {1280, 720});
  eng::setAssetRoot("/nonexistent-zorvane-bench-assets");
  eng::setWritablePath(bench::privateFolder("bench-title-screens"));
  eng::setDebugQuiet(true);
  eng::random().setSeed(7);
}

void BM_BuildMainMenu(benchmark::State& state) {
  headless();
  for (auto _ : state) benchmark::DoNotOptimize(MenuScene::scene());
  eng::Director::get().reset();
}
BENCHMARK(BM_BuildMainMenu)->Unit(benchmark::kMicrosecond);

void BM_MainMenuStep(benchmark::State& state) {
  headless();
  auto scene = MenuScene::scene();
  eng::Director& d = eng::Director::get();
  d.runWithScene(scene.get());
  for (int i = 0; i < 120; ++i) d.step();  // sparkles filled up
  for (auto _ : state) d.step();
  d.reset();
}
BENCHMARK(BM_MainMenuStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

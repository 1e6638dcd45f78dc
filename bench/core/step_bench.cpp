// step_bench.cpp: the cost of one fixed step for a busy scene: 500 nodes, each
// running a looping sequence of moves, a jump, a fade and a callback, plus a
// timer on every tenth node.
#include <benchmark/benchmark.h>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {

eng::Ref<eng::Scene> buildBusyScene(int nodes) {
  auto scene = eng::Scene::create();
  for (int i = 0; i < nodes; ++i) {
    auto n = eng::Node::create();
    n->setPosition(static_cast<float>(i % 50) * 20, static_cast<float>(i / 50) * 20);
    scene->addChild(n.get(), i % 7, i);
    n->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::MoveBy::create(0.25 + (i % 5) * 0.05, {30, 0}),
        eng::JumpBy::create(0.3, {0, 0}, 15, 1),
        eng::Spawn::create({eng::FadeTo::create(0.2, 128), eng::ScaleTo::create(0.2, 1.2f)}),
        eng::MoveBy::create(0.25, {-30, 0}),
        eng::CallFuncN::create([](eng::Node* self) { self->setOpacity(255); }),
    })));
    if (i % 10 == 0) n->schedule([](float) {}, 0.1, "brain");
  }
  return scene;
}

void BM_StepBusyTree(benchmark::State& state) {
  auto& director = eng::Director::get();
  director.reset();
  director.setRenderer(nullptr);
  auto scene = buildBusyScene(static_cast<int>(state.range(0)));
  director.runWithScene(scene.get());
  for (int i = 0; i < 120; ++i) director.step();  // settle past every first step
  for (auto _ : state) director.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  director.reset();
}
BENCHMARK(BM_StepBusyTree)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// particle_update_bench.cpp: one fixed step of a particle system holding
// 5,000 live particles, in gravity mode (with radial and tangential
// acceleration) and in radius mode. Emission keeps the pool full, so every
// step also replaces the particles that died.
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/media/particle_system.h"

namespace {

constexpr int kParticles = 5000;
constexpr float kDt = 1.0f / 60.0f;

eng::ParticleDefinition fullPool(eng::EmitterMode mode) {
  eng::ParticleDefinition d;
  d.totalParticles = kParticles;
  d.life = 4, d.lifeVar = 1;
  d.emissionRate = kParticles / 3.0f;  // more than dies per step: the pool stays full
  d.mode = mode;
  d.angle = 90, d.angleVar = 40;
  d.speed = 60, d.speedVar = 20;
  d.gravity = {0, -30};
  d.radialAccel = 5, d.tangentialAccel = 10;
  d.startRadius = 10, d.endRadius = 120, d.rotatePerSecond = 90, d.rotatePerSecondVar = 30;
  d.startSize = 12, d.endSize = 4, d.startSpinVar = 90, d.endSpin = 180;
  d.startColorVar = {0.2f, 0.2f, 0.2f, 0};
  return d;
}

void BM_ParticleStep(benchmark::State& state) {
  eng::random().setSeed(11);
  const auto mode = state.range(0) == 0 ? eng::EmitterMode::Gravity : eng::EmitterMode::Radius;
  auto system = eng::ParticleSystem::create(fullPool(mode));
  system->setPosition(640, 200);
  while (system->getParticleCount() < kParticles) system->update(kDt);
  long live = 0, steps = 0;
  for (auto _ : state) {
    system->update(kDt);
    live += system->getParticleCount();
    ++steps;
  }
  state.counters["live particles"] = double(live) / double(steps);
  // Seconds per live particle updated (shown in ns).
  state.counters["per_particle"] =
      benchmark::Counter(double(live), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleStep)->Arg(0)->Arg(1)->ArgName("radius_mode")->Unit(benchmark::kMicrosecond);

}  // namespace

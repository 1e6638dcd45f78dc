// Thirty simulated minutes of monkey play, launch to menus to fights and
// back, in this process: nodes, actions, timers, bodies and live particles
// stay under fixed bounds the whole time. A fight that left something behind
// (a layer kept alive, timers never stopped, bodies never freed) would make
// them grow with every fight until a bound is crossed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/director.h"
#include "game/app/run_options.h"
#include "game/app/runner.h"
#include "game/drive/monkey.h"
#include "tests/scratch_folder.h"

namespace zorvane {
namespace {

// Several times what one fight with four partners and a full wave needs; far
// below what thirty minutes of leaking fights would pile up.
constexpr WorldCounts kBounds{
    .nodes = 1000, .actions = 1500, .timers = 250, .bodies = 300, .particles = 20000};

TEST(BoundedWorld, ThirtyMinutesOfMonkeyPlayStayUnderFixedBounds) {
  const std::string data = zorvane::testing::scratchFolder() + "bounded";
  std::filesystem::remove_all(data);
  RunOptions options;
  options.headless = true;
  options.quiet = true;
  options.monkeySeed = 3;
  options.seconds = 30 * 60;
  options.dataDir = data;

  WorldCounts peak;
  uint64_t samples = 0;
  auto& director = eng::Director::get();
  const int hook = director.addStepHook([&] {
    if (director.getFrame() % 60 != 0) return;
    peak = maxCounts(peak, countWorld());
    ++samples;
  });
  ASSERT_EQ(runGame(options), 0);
  director.removeStepHook(hook);

  const std::string seen = "peaks: " + std::to_string(peak.nodes) + " nodes, " +
                           std::to_string(peak.actions) + " actions, " +
                           std::to_string(peak.timers) + " timers, " + std::to_string(peak.bodies) +
                           " bodies, " + std::to_string(peak.particles) + " particles";
  RecordProperty("peaks", seen);
  std::printf("%s\n", seen.c_str());
  EXPECT_GE(samples, 30u * 60 - 1);
  EXPECT_GT(peak.bodies, 0u);  // the session did fight
  EXPECT_LT(peak.nodes, kBounds.nodes);
  EXPECT_LT(peak.actions, kBounds.actions);
  EXPECT_LT(peak.timers, kBounds.timers);
  EXPECT_LT(peak.bodies, kBounds.bodies);
  EXPECT_LT(peak.particles, kBounds.particles);
}

}  // namespace
}  // namespace zorvane

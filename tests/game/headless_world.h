// headless_world.h: the engine state every game test starts from and leaves
// behind: a 1280 x 720 window, the fixed 60 Hz step with input wired, no
// asset pack (every picture is the placeholder), quiet debug output, a seeded
// random source and the silent sound engine recording every call.
#pragma once

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"

#include <gtest/gtest.h>

namespace zorvane::testing {

inline constexpr float kW = 1280, kH = 720;

inline void startHeadlessWorld() {
  auto& d = eng::Director::get();
  d.reset();
  d.setWindowSize({kW, kH});
  d.setVisibleRect({0, 0}, {kW, kH});
  d.setAnimationInterval(1.0 / 60.0);
  d.setEventPump(&eng::InputDispatcher::get());
  eng::setAssetRoot(::testing::TempDir() + "zorvane-no-assets");
  eng::setDebugQuiet(true);
  eng::random().setSeed(1234);
  auto& sound = eng::SoundEngine::get();
  sound.startHeadless();
  sound.setRecording(true);
  sound.clearCalls();
}

inline void stopHeadlessWorld() {
  eng::Director::get().reset();
  eng::InputDispatcher::get().reset();
  eng::Director::get().setEventPump(nullptr);
}

}  // namespace zorvane::testing

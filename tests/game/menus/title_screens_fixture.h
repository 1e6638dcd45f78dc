// title_screens_fixture.h: the splashes, the loading scene and the main menu
// on a headless 1280 x 720 window with no asset pack (every picture is the
// engine's placeholder), a fixed seed, quiet debug output, recorded sounds,
// message boxes and bridge calls, one-per-step texture completions and a
// fresh writable folder for the progress files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/media/texture_cache.h"
#include "engine/platform/message_box.h"
#include "engine/platform/writable_path.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"
#include "tests/game/headless_world.h"
#include "tests/scratch_folder.h"

namespace zorvane::testing {

struct BridgeCall {
  std::string fn, arg;
  bool operator==(const BridgeCall&) const = default;
};

class TitleScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadlessWorld();
    debugObserver_ = eng::addDebugObserver([this](std::string_view l) { lines.emplace_back(l); });
    eng::clearMessageBoxCalls();
    eng::TextureCache::get().setDeterministicAsync(true);
    setBridgeObserver([this](std::string_view fn, std::string_view arg, int) {
      bridgeCalls.push_back({std::string(fn), std::string(arg)});
    });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dataDir = zorvane::testing::scratchFolder() + "title-" + info->test_suite_name() + "-" +
              info->name() + "/";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    eng::setWritablePath(dataDir);
  }

  void TearDown() override {
    // Deliver what is still on its way so no completion reaches the next test.
    auto& cache = eng::TextureCache::get();
    while (cache.pendingAsyncCount() > 0) eng::Director::get().step();
    cache.setDeterministicAsync(true);
    setBridgeObserver({});
    eng::removeDebugObserver(debugObserver_);
    stopHeadlessWorld();
    progress::flushWrites();
    eng::setWritablePath("");
  }

  void steps(long count) {
    for (long i = 0; i < count; ++i) eng::Director::get().step();
  }
  void runSeconds(double seconds) { steps(std::lround(seconds * 60)); }

  // The progress file `name` ("\\killcount.txt" ...) holding `text`.
  void writeProgress(const std::string& name, const std::string& text) {
    progress::flushWrites();
    std::ofstream(dataDir + name) << text;
  }
  std::string readProgress(const std::string& name) const {
    progress::flushWrites();
    std::ifstream in(dataDir + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static std::string runningSceneName() {
    const eng::Scene* s = eng::Director::get().getRunningScene();
    return s ? s->getName() : "";
  }
  int soundCount(eng::SoundCall::Kind kind, std::string_view path = {}) const {
    int n = 0;
    for (const auto& c : eng::SoundEngine::get().getCalls())
      if (c.kind == kind && (path.empty() || c.path == path)) ++n;
    return n;
  }
  static void pressKey(eng::KeyCode key) { eng::InputDispatcher::get().queueKey(key, true); }
  static void releaseKey(eng::KeyCode key) { eng::InputDispatcher::get().queueKey(key, false); }
  static void tap(eng::Vec2 at) {
    auto& input = eng::InputDispatcher::get();
    input.queueTouch(eng::TouchPhase::Began, 1, at);
    input.queueTouch(eng::TouchPhase::Ended, 1, at);
  }

  std::vector<std::string> lines;  // debug lines, as formatted
  std::vector<BridgeCall> bridgeCalls;
  std::string dataDir;

 private:
  int debugObserver_ = 0;
};

}  // namespace zorvane::testing

// screens_fixture.h: a headless director for the selection and versus
// screens: a 1280 x 720 window with no asset pack (every picture is the
// placeholder), a fixed seed, recorded sounds, message boxes and platform
// calls, and a fresh writable folder for the progress files of each test.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>  // getpid

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/platform/message_box.h"
#include "engine/platform/writable_path.h"
#include "engine/ui/menu.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"
#include "game/state/game_state.h"
#include "tests/game/headless_world.h"

namespace zorvane::testing {

class ScreensFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadlessWorld();
    eng::random().clearScript();
    eng::clearMessageBoxCalls();
    setBridgeObserver([this](std::string_view fn, std::string_view arg, int) {
      bridgeCalls.push_back(std::string(fn) + "(" + std::string(arg) + ")");
    });
    useFreshFolder();
  }
  void TearDown() override {
    setBridgeObserver({});
    stopHeadlessWorld();
    progress::flushWrites();
    eng::setWritablePath("");
    std::filesystem::remove_all(dir);
  }
  // A clean director, input, record and folder for the next row of a table.
  void restartFixture() {
    TearDown();
    SetUp();
  }

  void useFreshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // The process id keeps two checkouts testing at once out of each other's folders.
    dir = std::filesystem::path(::testing::TempDir()) /
          ("zorvane-screens-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    eng::setWritablePath(dir.string() + "/");
  }
  // Writes a progress file as the game would find it.
  static void putProgress(std::string_view name, const std::string& text) {
    progress::flushWrites();
    std::ofstream(progress::pathOf(name), std::ios::binary) << text;
  }
  static std::string progressText(std::string_view name) {
    progress::flushWrites();
    std::ifstream in(progress::pathOf(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool progressExists(std::string_view name) {
    progress::flushWrites();
    return std::filesystem::exists(progress::pathOf(name));
  }

  // Runs a new scene as the first one and returns it.
  eng::Scene* run(eng::Ref<eng::Scene> s) {
    scene = std::move(s);
    eng::Director::get().runWithScene(scene.get());
    return scene.get();
  }
  static eng::Scene* running() { return eng::Director::get().getRunningScene(); }
  static std::string runningName() { return running() ? running()->getName() : std::string(); }
  // The screen layer of the running scene.
  template <class T>
  static T* runningLayer() {
    if (!running()) return nullptr;
    for (const auto& c : running()->getChildren())
      if (auto* layer = dynamic_cast<T*>(c.get())) return layer;
    return nullptr;
  }
  static void runSeconds(double seconds) {
    const long steps = std::lround(seconds * 60);
    for (long i = 0; i < steps; ++i) eng::Director::get().step();
  }
  // Presses and releases a key, one step each.
  static void tapKey(int code) {
    auto& input = eng::InputDispatcher::get();
    input.queueKey(static_cast<eng::KeyCode>(code), true);
    eng::Director::get().step();
    input.queueKey(static_cast<eng::KeyCode>(code), false);
    eng::Director::get().step();
  }
  // Touches a node's centre and lets go, one step each.
  static void tapNode(const eng::Node& node) {
    const eng::Size c = node.getContentSize();
    const eng::Vec2 at = node.convertToWorldSpace({c.width / 2, c.height / 2});
    auto& input = eng::InputDispatcher::get();
    input.queueTouch(eng::TouchPhase::Began, 1, at);
    eng::Director::get().step();
    input.queueTouch(eng::TouchPhase::Ended, 1, at);
    eng::Director::get().step();
  }

  static int effectCount(std::string_view path) {
    return eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, path);
  }
  static int soundCount(eng::SoundCall::Kind kind) {
    int n = 0;
    for (const auto& c : eng::SoundEngine::get().getCalls()) n += c.kind == kind;
    return n;
  }
  static const std::vector<eng::MessageBoxCall>& boxes() { return eng::getMessageBoxCalls(); }

  static eng::Vec2 centreOf(const eng::Node& n) {
    const eng::Rect r = n.getBoundingBox();
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
  }
  static eng::Size sizeOf(const eng::Node& n) { return n.getBoundingBox().size; }

  eng::Ref<eng::Scene> scene;
  std::vector<std::string> bridgeCalls;
  std::filesystem::path dir;
};

}  // namespace zorvane::testing

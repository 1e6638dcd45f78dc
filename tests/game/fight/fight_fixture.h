// fight_fixture.h: a headless fight on a 1280 x 720 window with no asset
// pack (every picture is the engine's placeholder), a fixed seed and quiet
// debug output. Tests build the scene through its factory and step it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/asset_path.h"
#include "engine/physics/physics_body.h"
#include "game/fight/endless_fight_scene.h"
#include "game/state/game_state.h"
#include "tests/game/headless_world.h"

namespace zorvane::testing {

class FightFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadlessWorld();
    debugObserver_ = eng::addDebugObserver([this](std::string_view l) { lines.emplace_back(l); });
  }
  void TearDown() override {
    eng::removeDebugObserver(debugObserver_);
    stopHeadlessWorld();
  }

  // Starts a fight as the versus screen would; returns the fight layer.
  EndlessFightScene* startFight(std::vector<const char*> team, int stage = 1, int difficulty = 1,
                                int mode = 2) {
    team.push_back(nullptr);
    scene = EndlessFightScene::scene(team.data(), "ryu", difficulty, 1, 0, 0, stage, mode);
    eng::Director::get().runWithScene(scene.get());
    return currentFightLayer;
  }
  EndlessFightScene* startOnePlayer(int stage = 1, int difficulty = 1) {
    const TeamList& t = *onePlayerTeam("ryu");
    return startFight({t.begin(), t.begin() + 5}, stage, difficulty, 2);
  }
  void runSeconds(double seconds) {
    const long steps = std::lround(seconds * 60);
    for (long i = 0; i < steps; ++i) eng::Director::get().step();
  }

  static std::vector<eng::Node*> childrenTagged(const eng::Node* parent, int tag) {
    std::vector<eng::Node*> found;
    for (const auto& c : parent->getChildren())
      if (c->getTag() == tag) found.push_back(c.get());
    return found;
  }
  static eng::PhysicsBody* bodyOf(const eng::Node* node) {
    return node ? dynamic_cast<eng::PhysicsBody*>(node->getPhysicsBody()) : nullptr;
  }

  eng::Ref<eng::Scene> scene;
  std::vector<std::string> lines;  // debug lines, as formatted

 private:
  int debugObserver_ = 0;
};

}  // namespace zorvane::testing

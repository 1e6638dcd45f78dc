// core_fixture.h: a running scene on a fresh director for each test, and a
// helper that advances whole 60 Hz steps.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace eng::test {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director& d = Director::get();
    d.reset();
    d.setAnimationInterval(1.0 / 60.0);
    d.setWindowSize({1280, 720});
    d.setVisibleRect({0, 0}, {1280, 720});
    scene = Scene::create();
    d.runWithScene(scene.get());
  }
  void TearDown() override { Director::get().reset(); }

  static void steps(int n) {
    for (int i = 0; i < n; ++i) Director::get().step();
  }
  // A node added to the running scene.
  Ref<Node> addNode(Vec2 pos = {}) {
    auto n = Node::create();
    n->setPosition(pos);
    scene->addChild(n.get());
    return n;
  }

  Ref<Scene> scene;
};

}  // namespace eng::test

// input_fixture.h: SDL's event queue on the dummy video driver, a running
// scene, and the dispatcher installed as the director's event pump.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"

namespace eng::test {

// Director and dispatcher are shared by the whole process, so each test resets them both before
// and after its run, while SDL starts and stops once for a suite.
class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0)
        << SDL_GetError();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    Director& d = Director::get();
    d.reset();
    d.setWindowSize({800, 600});
    // SDL's queue lives as long as the suite, so events left by an earlier test would otherwise
    // reach this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    input().reset();
    input().setSdlWindowSize({400, 300});  // the window shows the world at twice its size
    d.setEventPump(&input());
    scene = Scene::create();
    d.runWithScene(scene.get());
  }
  void TearDown() override {
    input().reset();
    Director::get().setEventPump(nullptr);
    Director::get().reset();
  }

  static InputDispatcher& input() { return InputDispatcher::get(); }

  // Moves SDL's queue into the dispatcher and runs one step.
  static void pumpAndStep() {
    // Empties the queue before the step, so events pushed together are handled in the same step.
    SDL_Event e;
    while (SDL_PollEvent(&e)) input().queueSdlEvent(e);
    Director::get().step();
  }
  static void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled. The button
    // mask marks the motion as a drag.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
    }
    SDL_PushEvent(&e);
  }
  // Here x and y are fractions of the window from 0 to 1, not pixels as for the mouse.
  static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // With the default place the key is read as typed.
  static void pushKey(Uint32 type, SDL_Keycode key, int repeat = 0,
                      SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = place;
    e.key.repeat = static_cast<Uint8>(repeat);
    SDL_PushEvent(&e);
  }
  // The parent holds its own reference, so a caller may drop the returned one and leave the node
  // to the tree.
  Ref<Node> addNode(int z = 0, Node* parent = nullptr) {
    auto n = Node::create();
    (parent ? parent : scene.get())->addChild(n.get(), z);
    return n;
  }

  Ref<Scene> scene;
};

}  // namespace eng::test

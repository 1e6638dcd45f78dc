// ui_fixture.h: media fixtures (pictures in a fresh asset folder) plus the
// input dispatcher as the director's event pump, and scripted touches.
#pragma once

#include "engine/input/input_dispatcher.h"
#include "tests/engine/media/media_fixture.h"

namespace eng::test {

class UiTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    input().reset();
    Director::get().setEventPump(&input());
    writeSolid("up.png", 40, 20, 0xff0000ff);
    writeSolid("down.png", 40, 20, 0x00ff00ff);
    writeSolid("off.png", 40, 20, 0x808080ff);
  }
  void TearDown() override {
    input().reset();
    Director::get().setEventPump(nullptr);
    MediaTest::TearDown();
  }
  static InputDispatcher& input() { return InputDispatcher::get(); }

  // One touch event, delivered by the next step (finger `finger`).
  static void touch(TouchPhase phase, float x, float y, int finger = 1) {
    input().queueTouch(phase, finger, {x, y});
    steps(1);
  }
  static void tap(float x, float y) {
    touch(TouchPhase::Began, x, y);
    touch(TouchPhase::Ended, x, y);
  }
};

}  // namespace eng::test

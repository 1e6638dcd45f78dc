// touch_button_test.cpp: the four event types with their numbers, the
// highlight while held, several fingers on several buttons, and hit tests
// through a turned parent.
#include "engine/ui/touch_button.h"

#include "engine/ui/ui_util.h"

#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

// Feeds scripted touches to buttons and compares the event numbers that their listeners push into
// a vector owned by the test. Each button is a picture 40 by 20 around its position, so one at
// (100, 100) covers x from 80 to 120. The listener holds the vector by reference, so the vector
// has to outlive any event the button can still send.
class TouchButtonTest : public UiTest {
 protected:
  Ref<TouchButton> addButton(Vec2 at, std::vector<int>& events, Node* parent = nullptr) {
    auto button = TouchButton::create("up.png", "down.png", "");
    button->setPosition(at);
    button->addTouchEventListener(
        [&events](Node*, TouchEventType type) { events.push_back(static_cast<int>(type)); });
    (parent ? parent : scene.get())->addChild(button.get());
    return button;
  }
};

TEST_F(TouchButtonTest, ReportsEveryEventTypeByNumber) {
  using P = TouchPhase;
  struct Case {
    const char* what;
    std::vector<std::pair<P, float>> steps;  // phase, x
    std::vector<int> events;
  };
  // 0 is began, 1 moved, 2 ended and 3 cancelled. Letting go outside the button reports 3, not 2.
  const Case cases[] = {
      {"tap", {{P::Began, 100}, {P::Ended, 100}}, {0, 2}},
      {"moved inside", {{P::Began, 100}, {P::Moved, 110}, {P::Ended, 110}}, {0, 1, 2}},
      {"released outside", {{P::Began, 100}, {P::Moved, 300}, {P::Ended, 300}}, {0, 1, 3}},
      {"cancelled", {{P::Began, 100}, {P::Cancelled, 100}}, {0, 3}},
      {"began outside", {{P::Began, 300}, {P::Moved, 100}, {P::Ended, 100}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> events;
    auto button = addButton({100, 100}, events);
    for (const auto& [phase, x] : c.steps) touch(phase, x, 100);
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(button->isHighlighted());
    // The listener refers to this round's vector, so the button leaves the scene before the vector
    // goes and before the next button takes its place.
    button->removeFromParent();
  }
}

TEST_F(TouchButtonTest, ASmallButtonTakesTouchesInAThumbSizedBox) {
  setMinimumTouchFraction(0.1f);  // 72 px: 36 px each side of the centre
  std::vector<int> events;
  addButton({100, 100}, events);
  tap(100, 130);
  tap(100, 140);
  tap(130, 100);
  EXPECT_EQ(events, (std::vector<int>{0, 2, 0, 2}));
  setMinimumTouchFraction(0);
}

TEST_F(TouchButtonTest, HighlightedWhileHeldAndOverTheButton) {
  std::vector<int> events;
  auto button = addButton({100, 100}, events);
  touch(TouchPhase::Began, 100, 100);
  EXPECT_TRUE(button->isHighlighted());
  touch(TouchPhase::Moved, 300, 100);
  EXPECT_FALSE(button->isHighlighted());
  touch(TouchPhase::Moved, 105, 100);
  EXPECT_TRUE(button->isHighlighted());
  // A held-button repeat re-sends began while highlighted.
  if (button->isHighlighted()) button->sendTouchEvent(TouchEventType::Began);
  touch(TouchPhase::Ended, 105, 100);
  // In order: the press, the move off, the move back, the began sent by hand, and the release on
  // the button.
  EXPECT_EQ(events, (std::vector<int>{0, 1, 1, 0, 2}));
  button->setEnabled(false);
  tap(100, 100);
  EXPECT_EQ(events.size(), 5u);  // disabled: no events
}

TEST_F(TouchButtonTest, TwoFingersHoldTwoButtonsAtOnce) {
  std::vector<int> left, right;
  auto l = addButton({100, 100}, left);
  auto r = addButton({300, 100}, right);
  touch(TouchPhase::Began, 100, 100, 1);
  touch(TouchPhase::Began, 300, 100, 2);
  EXPECT_TRUE(l->isHighlighted());
  EXPECT_TRUE(r->isHighlighted());
  touch(TouchPhase::Ended, 300, 100, 2);
  EXPECT_TRUE(l->isHighlighted());
  // Finger 2 has already let go, so this release must be matched to the left button by its finger
  // number.
  touch(TouchPhase::Ended, 100, 100, 1);
  EXPECT_EQ(left, (std::vector<int>{0, 2}));
  EXPECT_EQ(right, (std::vector<int>{0, 2}));
}

TEST_F(TouchButtonTest, HitTestFollowsATurnedParent) {
  // A control layer turned a quarter turn about the screen's bottom-right corner.
  auto pad = Layer::create();
  // A quarter turn takes (100, 50) to (-50, 100), and adding the layer's position (1280, 0) gives
  // (1230, 100).
  pad->setPosition(1280, 0);
  pad->setRotation(-90);
  scene->addChild(pad.get());
  std::vector<int> events;
  addButton({100, 50}, events, pad.get());  // its centre lands at (1230, 100)
  tap(100, 50);                             // where it would be unturned
  EXPECT_TRUE(events.empty());
  tap(1230, 100);
  EXPECT_EQ(events, (std::vector<int>{0, 2}));
}

// A filter keeps some fingers off the button: they reach what lies under it
// as if the button were not there, and carry their source to the filter.
TEST_F(TouchButtonTest, AFilteredOutTouchPassesToWhatLiesUnder) {
  std::vector<int> under, events;
  auto below = addButton({100, 100}, under);
  auto button = addButton({100, 100}, events);
  std::vector<int64_t> asked;
  button->setTouchFilter([&asked](const Touch& t) {
    asked.push_back(t.source);
    return t.source != 2;
  });
  touch(TouchPhase::Began, 100, 100, 2);
  touch(TouchPhase::Ended, 100, 100, 2);
  touch(TouchPhase::Began, 100, 100, 1);
  touch(TouchPhase::Ended, 100, 100, 1);
  EXPECT_EQ(asked, (std::vector<int64_t>{2, 1}));
  EXPECT_EQ(events, (std::vector<int>{0, 2}));
  EXPECT_EQ(under, (std::vector<int>{0, 2}));
}

}  // namespace
}  // namespace eng::test

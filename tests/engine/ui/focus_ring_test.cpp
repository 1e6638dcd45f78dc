// focus_ring_test.cpp: the arrow keys move the focus to the nearest button
// that way on screen, Enter presses it as a touch would, PadBack calls the
// back handler; hidden and disabled buttons are passed over; the frame shows
// once the keys are used and hides at a touch; an active ring makes the
// pads press the menu keys.
#include "engine/ui/focus_ring.h"

#include <string>
#include <vector>

#include "engine/ui/menu.h"
#include "engine/ui/touch_button.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

// A plus of menu items around the middle one, and a touch button far right:
//        up
//  left  mid  right        far
//       down
class FocusRingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    FocusRing::setShown(false);
    menu = Menu::create();
    const std::pair<const char*, Vec2> places[] = {
        {"mid", {200, 200}},  {"up", {200, 300}},    {"down", {200, 100}},
        {"left", {100, 200}}, {"right", {300, 210}},
    };
    for (const auto& [name, at] : places) {
      auto item = MenuItemImage::create("up.png", "down.png",
                                        [this, n = std::string(name)](MenuItem*) { fired += n; });
      item->setPosition(at);
      item->setName(name);
      menu->addItem(item.get());
      items.push_back(item.get());
    }
    scene->addChild(menu.get(), 1);
    far = TouchButton::create("up.png", "down.png");
    far->setPosition(600, 200);
    far->addTouchEventListener(
        [this](Node*, TouchEventType t) { fired += "far" + std::to_string(static_cast<int>(t)); });
    scene->addChild(far.get(), 1);
    ring = FocusRing::create([this](std::vector<Node*>& out) {
      out.insert(out.end(), items.begin(), items.end());
      out.push_back(far.get());
    });
    ring->setBackHandler([this] { fired += "back"; });
    scene->addChild(ring.get(), 10);
    steps(1);
  }
  void key(KeyCode k) {
    input().queueKey(k, true);
    input().queueKey(k, false);
    steps(1);
  }
  std::string focused() {
    Node* n = ring->getFocused();
    return n == far.get() ? "far" : n ? n->getName() : "";
  }

  Ref<Menu> menu;
  std::vector<Node*> items;
  Ref<TouchButton> far;
  Ref<FocusRing> ring;
  std::string fired;
};

TEST_F(FocusRingTest, ArrowsMoveToTheNearestButtonThatWayOnScreen) {
  EXPECT_EQ(focused(), "mid") << "the first button named";
  EXPECT_FALSE(FocusRing::isShown());
  key(KeyCode::LeftArrow);  // shows the frame, and moves
  EXPECT_TRUE(FocusRing::isShown());
  EXPECT_EQ(focused(), "left");
  key(KeyCode::RightArrow);
  struct Move {
    KeyCode key;
    const char* to;
  };
  const Move moves[] = {
      {KeyCode::UpArrow, "up"},     {KeyCode::UpArrow, "up"},  // nothing above: it stays
      {KeyCode::DownArrow, "mid"},  {KeyCode::DownArrow, "down"},
      {KeyCode::UpArrow, "mid"},    {KeyCode::LeftArrow, "left"},
      {KeyCode::RightArrow, "mid"}, {KeyCode::RightArrow, "right"},  // a little higher
      {KeyCode::RightArrow, "far"}, {KeyCode::LeftArrow, "right"},
  };
  for (const Move& m : moves) {
    key(m.key);
    EXPECT_EQ(focused(), m.to) << static_cast<int>(m.key);
  }
  EXPECT_EQ(fired, "") << "moving presses nothing";
}

TEST_F(FocusRingTest, EnterPressesAsATouchWouldAndPadBackGoesBack) {
  key(KeyCode::Enter);
  EXPECT_EQ(fired, "mid");
  key(KeyCode::RightArrow);
  key(KeyCode::RightArrow);
  key(KeyCode::Enter);
  EXPECT_EQ(fired, "midfar0far2") << "a touch button hears began, then ended";
  key(KeyCode::PadBack);
  EXPECT_EQ(fired, "midfar0far2back");
  key(KeyCode::Space);  // not the ring's
  EXPECT_EQ(fired, "midfar0far2back");
}

TEST_F(FocusRingTest, HiddenAndDisabledButtonsArePassedOver) {
  items[1]->setVisible(false);                          // up
  static_cast<MenuItem*>(items[4])->setEnabled(false);  // right
  key(KeyCode::UpArrow);
  key(KeyCode::UpArrow);
  EXPECT_EQ(focused(), "mid");
  key(KeyCode::RightArrow);
  EXPECT_EQ(focused(), "far");
  menu->setEnabled(false);  // a menu under a panel
  key(KeyCode::LeftArrow);
  EXPECT_EQ(focused(), "far");
  far->setVisible(false);
  EXPECT_EQ(ring->getFocused(), nullptr);
  EXPECT_FALSE(ring->isActive());
  key(KeyCode::Enter);
  EXPECT_EQ(fired, "") << "an idle ring presses nothing";
}

TEST_F(FocusRingTest, ATouchHidesTheFrameAndAnActiveRingTurnsPadsToMenuKeys) {
  key(KeyCode::DownArrow);
  EXPECT_TRUE(FocusRing::isShown());
  touch(TouchPhase::Began, 5, 5);
  touch(TouchPhase::Ended, 5, 5);
  EXPECT_FALSE(FocusRing::isShown());
  EXPECT_TRUE(input().isNavigating());
  ring->setVisible(false);
  EXPECT_FALSE(input().isNavigating());
}

}  // namespace
}  // namespace eng::test

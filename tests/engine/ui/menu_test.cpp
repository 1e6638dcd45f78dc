// menu_test.cpp: a menu item fires only for a touch that began and ended on
// it, shows its pictures by state, and ignores touches while hidden or
// disabled; a callback may remove its own menu.
#include "engine/ui/menu.h"

#include "engine/ui/ui_util.h"

#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

// Drives a menu with two picture items through scripted touches and tells which callbacks ran from
// the shared string `fired`, to which each item appends its own letter. The items sit 100 units
// apart at the same height, so a test picks one by x alone. Each touch is queued and then
// delivered by a step, which lets a test assert straight after the call. The base SetUp has to run
// first, because it writes the pictures that the items load.
class MenuTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    a = MenuItemImage::create("up.png", "down.png", "off.png", [this](MenuItem*) { fired += "a"; });
    b = MenuItemImage::create("up.png", "down.png", [this](MenuItem*) { fired += "b"; });
    a->setPosition(100, 100);  // 80-120 x 90-110
    b->setPosition(200, 100);
    menu = Menu::createWithItems({a.get(), b.get()});
    scene->addChild(menu.get(), 1);
  }
  Ref<MenuItemImage> a, b;
  Ref<Menu> menu;
  std::string fired;
};

TEST_F(MenuTest, ItemFiresOnlyWhenTheTouchEndsOnTheItemItBeganOn) {
  using P = TouchPhase;
  struct Step {
    P phase;
    float x;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string fired;
  };
  // The pictures are 40 wide, so x 150 lies in the gap between a (up to 120) and b (from 180),
  // while 110 is still on a.
  const Case cases[] = {
      {"tap", {{P::Began, 100}, {P::Ended, 100}}, "a"},
      {"slid off", {{P::Began, 100}, {P::Moved, 150}, {P::Ended, 150}}, ""},
      {"off and back", {{P::Began, 100}, {P::Moved, 150}, {P::Moved, 110}, {P::Ended, 110}}, "a"},
      {"began outside", {{P::Began, 50}, {P::Moved, 100}, {P::Ended, 100}}, ""},
      {"from one item to another", {{P::Began, 100}, {P::Moved, 200}, {P::Ended, 200}}, ""},
      {"cancelled", {{P::Began, 200}, {P::Cancelled, 200}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The items and the string outlive a case, so the string starts empty each time and the
    // selection checks below show that nothing carries over.
    fired.clear();
    for (const Step& s : c.steps) touch(s.phase, s.x, 100);
    EXPECT_EQ(fired, c.fired);
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
  }
}

// With a minimum touch side of 0.1 of the 720-pixel height (72 px), the
// 40 x 20 items take touches in a 72 x 72 box around their centre; where two
// such boxes overlap, a touch goes to the item drawn under it, else to the
// nearer centre.
TEST_F(MenuTest, SmallItemsTakeTouchesInAThumbSizedBox) {
  setMinimumTouchFraction(0.1f);
  b->setPosition(150, 100);  // pictures 80-120 and 130-170; touch boxes 64-136 and 114-186
  const struct {
    float x, y;
    const char* fired;
  } cases[] = {
      {100, 130, "a"},  // above the picture, inside the box
      {100, 140, ""},   // past the box
      {62, 100, ""},   {66, 100, "a"}, {124, 100, "a"}, {128, 100, "b"},  // nearer b's centre
      {132, 100, "b"},                                                    // on b's picture
  };
  for (const auto& c : cases) {
    fired.clear();
    tap(c.x, c.y);
    EXPECT_EQ(fired, c.fired) << c.x << ", " << c.y;
  }
  setMinimumTouchFraction(0);
  fired.clear();
  tap(100, 130);
  EXPECT_EQ(fired, "") << "without a minimum the picture is the target";
}

TEST_F(MenuTest, PicturesFollowSelectionAndEnabledState) {
  EXPECT_EQ(a->getContentSize().width, 40);
  auto shown = [](MenuItemImage* item) {
    return item->getNormalImage()->isVisible()     ? "normal"
           : item->getSelectedImage()->isVisible() ? "selected"
                                                   : "disabled";
  };
  EXPECT_STREQ(shown(a.get()), "normal");
  touch(TouchPhase::Began, 100, 100);
  EXPECT_STREQ(shown(a.get()), "selected");
  touch(TouchPhase::Moved, 150, 100);
  EXPECT_STREQ(shown(a.get()), "normal");
  touch(TouchPhase::Ended, 150, 100);
  a->setEnabled(false);
  EXPECT_STREQ(shown(a.get()), "disabled");
  b->setEnabled(false);  // no disabled picture: the normal one
  EXPECT_TRUE(b->getNormalImage()->isVisible());
  // Selecting a disabled item directly must not swap its disabled picture for the selected one.
  a->selected();  // by hand, as a picture outside any menu
  EXPECT_STREQ(shown(a.get()), "disabled");
}

TEST_F(MenuTest, HiddenOrDisabledThingsTakeNoTouchAndLetItThrough) {
  int below = 0;
  TouchListener under;
  // The count is above 0 after the increment, so this listener claims each touch that gets past
  // the menus.
  under.onBegan = [&](const Touch&) { return ++below > 0; };
  input().addTouchListener(scene.get(), under);
  auto panel = Node::create();
  scene->addChild(panel.get(), 2);
  auto c = MenuItemImage::create("up.png", "down.png", [this](MenuItem*) { fired += "c"; });
  c->setPosition(300, 100);
  auto panelMenu = Menu::createWithItems({c.get()});
  panel->addChild(panelMenu.get());

  a->setEnabled(false);
  b->setVisible(false);
  panel->setVisible(false);
  for (float x : {100.0f, 200.0f, 300.0f}) tap(x, 100);
  EXPECT_EQ(fired, "");
  EXPECT_EQ(below, 3);

  panel->setVisible(true);
  menu->setEnabled(false);
  a->setEnabled(true);
  // The tap at 100 meets an enabled item in a disabled menu and falls through, taking `below` from
  // 3 to 4.
  for (float x : {100.0f, 300.0f}) tap(x, 100);
  EXPECT_EQ(fired, "c");
  EXPECT_EQ(below, 4);  // the menu took the touch on c
}

TEST_F(MenuTest, CallbackMayRemoveItsOwnMenu) {
  a->setCallback([this](MenuItem* sender) {
    fired += "a";
    sender->getParent()->removeFromParent();
  });
  menu = nullptr;  // only the scene (and the dispatcher) hold it now
  a = nullptr;
  touch(TouchPhase::Began, 100, 100);
  // Unlike touch(), queueTouch() takes no step, so the release that removes the menu and the next
  // finger's press wait in the queue together.
  input().queueTouch(TouchPhase::Ended, 1, {100, 100});
  input().queueTouch(TouchPhase::Began, 2, {100, 100});  // pressed again at once
  input().queueTouch(TouchPhase::Ended, 2, {100, 100});
  steps(2);
  EXPECT_EQ(fired, "a");
}

}  // namespace
}  // namespace eng::test

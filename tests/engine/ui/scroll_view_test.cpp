// scroll_view_test.cpp: dragging along one axis, taking a drag over from a
// menu inside, taps still reaching that menu, bounce and spring-back, and
// the hard edges without bounce.
#include "engine/ui/scroll_view.h"

#include "engine/ui/menu.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class ScrollViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = ScrollView::create({1000, 600});
    view->setInnerContainerSize({1800, 600});
    item = MenuItemImage::create("up.png", "down.png", [this](MenuItem*) { ++fired; });
    item->setPosition(500, 300);
    view->addContent(Menu::createWithItems({item.get()}).get());
    scene->addChild(view.get());
  }
  // A drag of `dx` in steps of 20 units from (x, 300).
  void drag(float x, float dx) {
    touch(TouchPhase::Began, x, 300);
    const float step = dx > 0 ? 20.0f : -20.0f;
    for (float d = step; std::fabs(d) <= std::fabs(dx); d += step)
      touch(TouchPhase::Moved, x + d, 310);
    touch(TouchPhase::Ended, x + dx, 310);
  }
  float offsetX() const { return view->getContentOffset().x; }

  Ref<ScrollView> view;
  Ref<MenuItemImage> item;
  int fired = 0;
};

TEST_F(ScrollViewTest, DragScrollsHorizontallyAndTakesTheTouchFromTheMenu) {
  drag(500, -200);  // starts on the item
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(item->isSelected());
  EXPECT_FLOAT_EQ(view->getContentOffset().y, 0);  // horizontal only
  EXPECT_LE(offsetX(), -200);                      // and it glides on
  steps(120);
  EXPECT_FALSE(view->isMoving());
  EXPECT_GE(offsetX(), -800);  // never past the right end (1000 - 1800)
  EXPECT_LE(offsetX(), -200);
}

TEST_F(ScrollViewTest, SmallMovesAreStillATapOnTheContent) {
  touch(TouchPhase::Began, 500, 300);
  touch(TouchPhase::Moved, 508, 300);  // under the drag threshold
  touch(TouchPhase::Ended, 508, 300);
  EXPECT_EQ(fired, 1);
  EXPECT_FLOAT_EQ(offsetX(), 0);
  view->setContentOffset({-400, 0});  // the item moved with the content
  tap(100, 300);
  EXPECT_EQ(fired, 2);
}

TEST_F(ScrollViewTest, BouncePastTheEdgeSpringsBackWithoutItStopsThere) {
  struct Case {
    bool bounce;
    float maxDuringDrag;  // furthest past the left edge while held
  };
  for (const Case c : {Case{true, 70}, Case{false, 0}}) {
    SCOPED_TRACE(c.bounce ? "bounce" : "no bounce");
    view->setContentOffset({0, 0});
    view->setBounceEnabled(c.bounce);
    touch(TouchPhase::Began, 100, 300);
    float furthest = 0;
    for (float x = 120; x <= 240; x += 20) {  // 140 units past the edge
      touch(TouchPhase::Moved, x, 300);
      furthest = std::max(furthest, offsetX());
    }
    EXPECT_FLOAT_EQ(furthest, c.maxDuringDrag);  // half speed past the edge
    touch(TouchPhase::Ended, 240, 300);
    steps(90);
    EXPECT_FLOAT_EQ(offsetX(), 0);
    EXPECT_FALSE(view->isMoving());
  }
}

TEST_F(ScrollViewTest, HiddenOrTouchDisabledViewDoesNotScroll) {
  view->setTouchEnabled(false);
  drag(500, -200);
  view->setTouchEnabled(true);
  view->setVisible(false);
  drag(500, -200);
  EXPECT_FLOAT_EQ(offsetX(), 0);
}

}  // namespace
}  // namespace eng::test

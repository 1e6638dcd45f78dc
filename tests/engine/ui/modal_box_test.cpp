// The in-game message box: it takes all input while open, closes on Enter,
// Space, Escape or a click on OK, queues further boxes, draws over the scene,
// and leaves nothing pressed meanwhile for the game.
#include "engine/ui/modal_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/software_renderer.h"
#include "engine/ui/ui_util.h"
#include "tests/engine/ui/ui_fixture.h"

namespace eng::test {
namespace {

class ModalBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    clearMessageBoxCalls();
    input().addKeyListener(scene.get(), {[this](KeyCode k) { heard.push_back(+int(k)); },
                                         [this](KeyCode k) { heard.push_back(-int(k)); },
                                         {}});
    input().addTouchListener(scene.get(), {[this](const Touch&) { return ++touchesBegan, true; },
                                           {},
                                           [this](const Touch&) { ++touchesEnded; },
                                           [this](const Touch&) { ++touchesCancelled; }});
    box.install();
  }
  void TearDown() override {
    box.uninstall();
    clearMessageBoxCalls();
    UiTest::TearDown();
  }
  static void key(KeyCode k, bool pressed) {
    input().queueKey(k, pressed);
    steps(1);
  }
  static void press(KeyCode k) {
    key(k, true);
    key(k, false);
  }

  ModalBox box;
  std::vector<int> heard;  // +code pressed, -code released, as the game heard them
  int touchesBegan = 0, touchesEnded = 0, touchesCancelled = 0;
};

TEST_F(ModalBoxTest, EachClosingKeyClosesTheBoxAndTheGameHearsNothing) {
  for (KeyCode closer : {KeyCode::Enter, KeyCode::Space, KeyCode::Escape}) {
    showMessageBox("Try Later!", "Please try again in some time.");
    ASSERT_TRUE(box.isOpen());
    EXPECT_TRUE(input().isGrabbed());
    press(letterKey('D'));  // not a closing key: eaten by the box
    EXPECT_TRUE(box.isOpen());
    press(closer);
    EXPECT_FALSE(box.isOpen()) << int(closer);
    EXPECT_FALSE(input().isGrabbed());
  }
  // Still empty after three rounds, so neither the D nor the closing keys leaked, be it a press or
  // a release.
  EXPECT_TRUE(heard.empty());
  press(letterKey('D'));
  EXPECT_EQ(heard, (std::vector<int>{int(letterKey('D')), -int(letterKey('D'))}))
      << "the game hears keys again once the box is closed";
}

TEST_F(ModalBoxTest, BoxesQueueAndShowOneAtATime) {
  showMessageBox("First", "one");
  showMessageBox("Second", "two");
  EXPECT_EQ(getMessageBoxCalls().size(), 2u) << "both recorded at once";
  ASSERT_NE(box.current(), nullptr);
  EXPECT_EQ(box.current()->title, "First");
  // The box on show is not counted as waiting: two were opened, one is current and one waits.
  EXPECT_EQ(box.waitingCount(), 1u);
  press(KeyCode::Enter);
  ASSERT_NE(box.current(), nullptr);
  EXPECT_EQ(box.current()->title, "Second");
  // The grab has to last from one box to the next, or input could slip through to the game between
  // them.
  EXPECT_TRUE(input().isGrabbed());
  press(KeyCode::Enter);
  EXPECT_FALSE(box.isOpen());
  EXPECT_TRUE(heard.empty());
}

TEST_F(ModalBoxTest, KeysHeldAcrossTheBoxNeverReachTheGameHalfDone) {
  key(letterKey('D'), true);  // walking when the box opens
  showMessageBox("Paused", "text");
  steps(1);
  EXPECT_EQ(heard, (std::vector<int>{int(letterKey('D')), -int(letterKey('D'))}))
      << "the game hears the held key end when the box opens";
  key(letterKey('D'), false);  // its real release comes during the box
  key(letterKey('A'), true);   // pressed during the box, released after it closed
  press(KeyCode::Enter);
  EXPECT_FALSE(box.isOpen());
  key(letterKey('A'), false);
  EXPECT_EQ(heard.size(), 2u) << "neither A nor a second release of D reached the game";
  // A was swallowed a moment ago, so this shows that a key is not left blocked: its press and
  // release raise the count from 2 to 4.
  press(letterKey('A'));
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ModalBoxTest, OnlyAClickThatBeginsAndEndsOnOkClosesIt) {
  touch(TouchPhase::Began, 10, 10);  // a finger down when the box opens
  showMessageBox("Player Locked", "Clear stage 3.");
  const Rect ok = box.okButtonRect();
  const Vec2 onOk{ok.midX(), ok.midY()};
  steps(1);
  EXPECT_EQ(touchesCancelled, 1) << "the game's touch is cancelled";
  tap(5, 5);
  EXPECT_TRUE(box.isOpen()) << "a tap outside OK";
  touch(TouchPhase::Began, 5, 5, 2);
  touch(TouchPhase::Ended, onOk.x, onOk.y, 2);
  EXPECT_TRUE(box.isOpen()) << "a drag onto OK";
  touch(TouchPhase::Began, onOk.x, onOk.y, 3);
  touch(TouchPhase::Ended, onOk.x, onOk.y, 3);
  EXPECT_FALSE(box.isOpen());
  // Only the touch made before the box opened was ever heard, and it ended as a cancellation,
  // hence no ended touch.
  EXPECT_EQ(touchesBegan, 1);
  EXPECT_EQ(touchesEnded, 0);
}

TEST_F(ModalBoxTest, WithoutAPresenterBoxesAreOnlyRecorded) {
  // TearDown uninstalls the box once more, so uninstalling twice has to work.
  box.uninstall();
  showMessageBox("Zorvane Game Request", "Please help us grow this game.");
  EXPECT_FALSE(box.isOpen());
  EXPECT_FALSE(input().isGrabbed());
  EXPECT_EQ(getMessageBoxCalls().size(), 1u);
  press(KeyCode::Enter);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(ModalBoxTest, ThePanelIsDrawnOverTheScene) {
  // The window matches the canvas, so pixel (320, 180) is the centre of both, where the panel is
  // expected.
  Director::get().setWindowSize({640, 360});
  SoftwareRenderer canvas(640, 360);
  Director::get().setRenderer(&canvas);
  Director::get().drawFrame();
  const Color4B before = canvas.pixelAt(320, 180);
  showMessageBox("Try Later!", "Please try again in some time.");
  Director::get().drawFrame();
  const Color4B withBox = canvas.pixelAt(320, 180);
  const Rect ok = box.okButtonRect();
  EXPECT_NE(before, withBox);
  EXPECT_GT(ok.minY(), 0);
  EXPECT_LT(ok.maxY(), 180) << "OK lies in the panel's lower half";
  Director::get().replaceScene(Scene::create().get());  // a box opened as a scene is built
  steps(1);
  Director::get().drawFrame();
  EXPECT_EQ(canvas.pixelAt(320, 180), withBox) << "the box outlives a change of scene";
  press(KeyCode::Escape);
  Director::get().drawFrame();
  EXPECT_EQ(canvas.pixelAt(320, 180), before);
  // The canvas is local to this test, so the director must let go of it before it is destroyed.
  // The checks above are EXPECTs, so a failed one still reaches this line.
  Director::get().setRenderer(nullptr);
  Director::get().setWindowSize({1280, 720});
}

// The box is laid out in units of the window's height: on a 2340 x 1080
// phone it takes the same share of the screen as at 1280 x 720, and its OK
// button is at least the minimum touch side (7 mm there) tall and wide.
TEST_F(ModalBoxTest, ThePanelScalesWithTheWindowAndOkIsAThumbWide) {
  setMinimumTouchFraction(0.105f);
  float okShare[2] = {};
  const Size windows[] = {{1280, 720}, {2340, 1080}};
  for (size_t i = 0; i < 2; ++i) {
    Director::get().setWindowSize(windows[i]);
    Director::get().setVisibleRect({0, 0}, windows[i]);
    showMessageBox("Try Later!", "Please try again in some time.");
    const Rect ok = box.okButtonRect();
    EXPECT_GE(ok.size.height, 0.105f * windows[i].height - 0.01f);
    EXPECT_GE(ok.size.width, 0.105f * windows[i].height - 0.01f);
    okShare[i] = ok.minY() / windows[i].height;
    press(KeyCode::Escape);
  }
  EXPECT_NEAR(okShare[0], okShare[1], 0.02f) << "OK sits as high on either screen";
  setMinimumTouchFraction(0);
  Director::get().setWindowSize({1280, 720});
  Director::get().setVisibleRect({0, 0}, {1280, 720});
}

TEST(WrapText, BreaksAtSpacesWithinTheWidth) {
  const auto width = [](std::string_view s) { return float(s.size()); };  // 1 per character
  struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
  };
  // At width 12, "Please try" takes 10 and adding " again" would make 16, so the line breaks
  // there. A word longer than the width stays whole, runs of spaces shrink to one, and empty text
  // still gives one line.
  const Case cases[] = {
      {"Please try again in some time", 12, {"Please try", "again in", "some time"}},
      {"short", 40, {"short"}},
      {"averyveryverylongword fits", 8, {"averyveryverylongword", "fits"}},
      {"two\nlines", 40, {"two", "lines"}},
      {"  spaced   out  ", 40, {"spaced out"}},
      {"", 40, {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapText(c.text, c.width, width), c.lines) << c.text;
}

}  // namespace
}  // namespace eng::test

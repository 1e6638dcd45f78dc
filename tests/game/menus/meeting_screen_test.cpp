// The meeting screen: what it shows of the meeting as the runner moves it
// on, and the ways back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/media/label.h"
#include "engine/ui/menu.h"
#include "game/menus/meeting_screen.h"
#include "game/state/online_request.h"
#include "title_screens_fixture.h"

namespace zorvane::testing {
namespace {

// Drives the real meeting screen from the state that meetingView() shares with the runner. A test
// fills the view, opens the scene and takes a step; the screen then copies code, status and hint
// into tagged labels, which the tests read back as text. Giving up goes the other way: the button
// or a key sets the view's cancelled flag and the app keeps running. The view outlives a scene, so
// it is set before open() and blanked in TearDown.
class Meeting : public TitleScreensFixture {
 protected:
  void TearDown() override {
    meetingView() = MeetingView{};
    TitleScreensFixture::TearDown();
  }
  MeetingScreen* open() {
    scene = MeetingScreen::scene();
    eng::Director::get().runWithScene(scene.get());
    return static_cast<MeetingScreen*>(scene->getChildren()[0].get());
  }
  // A missing tag, or a node that is not a label, reads as "(none)", so a failed comparison shows
  // text instead of crashing on null.
  static std::string line(MeetingScreen* screen, int tag) {
    auto* label = dynamic_cast<eng::Label*>(screen->getChildByTag(tag));
    return label ? label->getString() : "(none)";
  }
  // Looks in the first menu among the screen's children and gives null when that menu lacks the
  // tag.
  static eng::MenuItem* backButton(MeetingScreen* screen) {
    for (const auto& c : screen->getChildren())
      if (auto* m = dynamic_cast<eng::Menu*>(c.get()))
        return dynamic_cast<eng::MenuItem*>(m->getChildByTag(meeting::kBackTag));
    return nullptr;
  }
  eng::Ref<eng::Scene> scene;
};

// The screen follows the view from step to step: the code spaced out to
// read aloud, the status line, and the hint for the side it is on.
TEST_F(Meeting, TheScreenShowsTheMeetingAsTheRunnerMovesItOn) {
  meetingView() = MeetingView{true, "", "connecting to the relay", false};
  MeetingScreen* screen = open();
  steps(1);
  EXPECT_EQ(runningSceneName(), "MeetingScene");
  // With no room yet, the code and hint labels hold one space, not an empty string.
  EXPECT_EQ(line(screen, meeting::kCodeTag), " ");
  EXPECT_EQ(line(screen, meeting::kStatusTag), "connecting to the relay");
  EXPECT_EQ(line(screen, meeting::kHintTag), " ");
  meetingView().room = "KMXPRW";
  meetingView().status = "waiting for the other player";
  steps(1);
  EXPECT_EQ(line(screen, meeting::kCodeTag), "K M X P R W");
  EXPECT_EQ(line(screen, meeting::kStatusTag), "waiting for the other player");
  EXPECT_EQ(line(screen, meeting::kHintTag), meeting::kHostHint);
  // Flipping the side alone, with the room unchanged, must swap the hint on the next step.
  meetingView().host = false;
  steps(1);
  EXPECT_EQ(line(screen, meeting::kHintTag), meeting::kGuestHint);
}

TEST_F(Meeting, BackEscapeAndThePadsBGiveTheMeetingUp) {
  struct Row {
    const char* name;
    std::function<void(MeetingScreen*)> act;
  };
  const Row rows[] = {
      {"Back button", [](MeetingScreen* s) { backButton(s)->activate(); }},
      {"Escape",
       [](MeetingScreen*) {
         pressKey(eng::KeyCode::Escape);
         releaseKey(eng::KeyCode::Escape);
       }},
      {"pad's B",
       [](MeetingScreen*) {
         pressKey(eng::KeyCode::PadBack);
         releaseKey(eng::KeyCode::PadBack);
       }},
  };
  for (const Row& row : rows) {
    meetingView() = MeetingView{true, "KMXPRW", "waiting for the other player", false};
    MeetingScreen* screen = open();
    steps(1);
    ASSERT_NE(backButton(screen), nullptr);
    row.act(screen);
    steps(1);
    EXPECT_TRUE(meetingView().cancelled) << row.name;
    EXPECT_FALSE(eng::Director::get().isEndRequested()) << row.name << ": the runner ends it";
    // Drops this row's scene and key state, so the next row opens a fresh screen.
    eng::Director::get().reset();
    eng::InputDispatcher::get().reset();
  }
}

}  // namespace
}  // namespace zorvane::testing

// The main menu: its build steps, the rating request, the kill total, every
// button and key, the help picture and the share text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/input/key_codes.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/ui/menu.h"
#include "game/menus/menu_scene.h"
#include "game/state/online_request.h"
#include "title_screens_fixture.h"

namespace zorvane::testing {
namespace {

// Item order in the menu.
enum Button {
  // These values are child indices into the menu, which button() uses directly, so they must
  // follow the order in which the scene adds its items. kOnline comes last: when an online game
  // leaves that button out, the other nine keep their indices.
  kStart,
  kTwoPlayers,
  kOtherProduct,
  kVideo,
  kFund,
  kRate,
  kShare,
  kHelp,
  kQuit,
  kOnline
};

// Opens the main menu as the running scene and finds its parts for the tests. The scene is held in
// a member, so the raw pointers that open() and its helpers hand out stay usable while the menu
// remains in it. Opening again within a test replaces the held scene.
class MainMenu : public TitleScreensFixture {
 protected:
  MenuScene* open() {
    scene = MenuScene::scene();
    eng::Director::get().runWithScene(scene.get());
    return static_cast<MenuScene*>(scene->getChildren()[0].get());
  }
  // Searches direct children only, so a menu nested deeper, such as those on the online panel's
  // pages, is not mistaken for the button menu.
  static eng::Menu* buttonsOf(MenuScene* menu) {
    for (const auto& c : menu->getChildren())
      if (auto* m = dynamic_cast<eng::Menu*>(c.get())) return m;
    return nullptr;
  }
  // There is no bounds or type check: the index must exist and the child must be a menu item.
  static eng::MenuItem* button(MenuScene* menu, Button which) {
    return static_cast<eng::MenuItem*>(buttonsOf(menu)->getChildren()[which].get());
  }
  eng::Ref<eng::Scene> scene;
};

TEST_F(MainMenu, BuildingStopsEffectsPlaysItsSoundAndShowsTheAd) {
  open();
  auto& sound = eng::SoundEngine::get();
  const auto& calls = sound.getCalls();
  ASSERT_FALSE(calls.empty());
  // The stop has to be the first call recorded, or it would also cut off the sound the menu itself
  // starts.
  EXPECT_EQ(calls.front().kind, eng::SoundCall::Kind::StopAllEffects);
  EXPECT_FLOAT_EQ(sound.getBackgroundMusicVolume(), 0.8f);
  EXPECT_EQ(soundCount(eng::SoundCall::Kind::PlayEffect, "sounds/repo1.mp3"), 1);
  EXPECT_EQ(soundCount(eng::SoundCall::Kind::StopMusic), 0);
  // Comparing the whole list also proves that building makes no other bridge call.
  EXPECT_EQ(bridgeCalls, (std::vector<BridgeCall>{{"showAd", "abc"}}));
}

// The request shows unless the flag file holds 1; the flag is then 1 always.
TEST_F(MainMenu, RatingRequestShowsUntilTheFlagFileSaysOne) {
  struct Row {
    const char* flag;  // null: no file
    bool asked;
  };
  const Row rows[] = {{nullptr, true}, {"1", false}, {"0", true}, {"2", true}, {"x", true}};
  for (const Row& row : rows) {
    // Writes left over from the previous row are settled before the file is removed, so the null
    // row really starts without a file.
    progress::flushWrites();
    std::filesystem::remove(dataDir + "\\msg.txt");
    if (row.flag) writeProgress("\\msg.txt", row.flag);
    eng::clearMessageBoxCalls();
    open();
    const auto& boxes = eng::getMessageBoxCalls();
    ASSERT_EQ(boxes.size(), row.asked ? 1u : 0u) << (row.flag ? row.flag : "none");
    if (row.asked) {
      EXPECT_EQ(boxes[0].title, "Zorvane Game Request");
      EXPECT_EQ(boxes[0].text,
                "Please help us grow this game. Please take a few moment to go back to App Store "
                "and give your review to this game. Thank You friends.");
    }
    // Holds for the rows that asked and for the one that did not: opening the menu leaves 1 behind
    // whatever was there before.
    EXPECT_EQ(readProgress("\\msg.txt"), "1");
    eng::Director::get().reset();
  }
  // A second visit after a missing file asks no more.
  eng::clearMessageBoxCalls();
  open();
  EXPECT_TRUE(eng::getMessageBoxCalls().empty());
}

TEST_F(MainMenu, KillTotalSlidesInFromTheRightEdge) {
  struct Row {
    const char* file;  // null: no file
    const char* text;
  };
  for (const Row& row : {Row{nullptr, "Power: 0"}, Row{"37", "Power: 37"}}) {
    if (row.file) writeProgress("\\killcount.txt", row.file);
    MenuScene* menu = open();
    auto* label = dynamic_cast<eng::Label*>(menu->getChildByTag(mainmenu::kKillLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), row.text);
    EXPECT_EQ(label->getLocalZOrder(), 2);
    // The scale follows the screen height: 720 / 500 = 1.44.
    EXPECT_FLOAT_EQ(label->getScaleX(), kH / 500);
    const float w = label->getBoundingBox().size.width;
    // The move covers one and a half label widths, from kW + w to kW - w / 2, where the centred
    // label's right edge touches the screen's.
    EXPECT_NEAR(label->getPositionX(), kW + w, 0.01f);
    // A back-in easing first draws back beyond the start, then comes in fast.
    runSeconds(0.25);
    EXPECT_GT(label->getPositionX(), kW + w);
    runSeconds(0.5);
    // At 0.75 s the label is past its starting point but still short of its resting place; it
    // arrives at 1 s.
    EXPECT_LT(label->getPositionX(), kW + w);
    EXPECT_GT(label->getPositionX(), kW - w / 2) << "no overshoot at the end";
    runSeconds(0.25);
    EXPECT_NEAR(label->getPositionX(), kW - w / 2, 0.01f);
    EXPECT_NEAR(label->getPositionY(), 0.5f * kH, 0.01f);
    eng::Director::get().reset();
  }
}

TEST_F(MainMenu, ButtonsAreSizedAndPlacedInOneMenu) {
  MenuScene* menu = open();
  eng::Menu* buttons = buttonsOf(menu);
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->getLocalZOrder(), mainmenu::kMenuZ);
  // Ten is the count outside an online game; during one the online button is missing.
  ASSERT_EQ(buttons->getChildrenCount(), 10u);
  struct Row {
    Button which;
    float w, h;  // box, in visible heights
    float x, y;  // centre, in pixels of the 1280 x 720 screen
  };
  const float H = kH;
  const Row rows[] = {
      {kStart, 0.5f, 0.25f, kW / 2, 0.8f * H},
      {kTwoPlayers, 0.5f, 0.25f, kW / 2, 0.63f * H},
      {kOtherProduct, 0.25f, 0.25f, kW - 0.125f * H, 0.65f * 0.25f * H},
      {kVideo, 0.1f, 0.1f, kW - 0.065f * H, 0.8f * H - 0.05f * H},
      {kFund, 0.3f, 0.15f, kW / 2, 0.44f * H},
      {kRate, 0.3f, 0.15f, kW / 2, 0.25f * H},
      {kHelp, 0.15f, 0.15f, 0.65f * 0.15f * H, 0.15f * H / 1.5f},
      {kQuit, 0.06f, 0.06f, 0.03f * H, H - 0.03f * H},
      {kOnline, 0.26f, 0.13f, kW / 2 + 0.41f * H, 0.63f * H},
  };
  // Sizes scale with the screen height while x is anchored to an edge or the centre. The quit
  // button, for example, is 0.06 * 720 = 43.2 pixels square with its centre at (21.6, 698.4), so
  // it touches the left and top edges. The online button spans 841.6 to 1028.8, clear of the
  // two-players button, which ends at 820.
  for (const Row& row : rows) {
    const eng::MenuItem* item = button(menu, row.which);
    EXPECT_NEAR(item->getBoundingBox().size.width, row.w * H, 0.01f) << row.which;
    EXPECT_NEAR(item->getBoundingBox().size.height, row.h * H, 0.01f) << row.which;
    EXPECT_NEAR(item->getPositionX(), row.x, 0.01f) << row.which;
    EXPECT_NEAR(item->getPositionY(), row.y, 0.01f) << row.which;
  }
  // The share button has no row above because its scale is checked instead of a fixed box.
  EXPECT_FLOAT_EQ(button(menu, kShare)->getScaleX(), kH / 500);

  // Pulsing buttons shrink by H/1000 over 0.4 s and are back 0.5 s later.
  const float startScale = button(menu, kStart)->getScaleX();
  const float stillScale = button(menu, kOtherProduct)->getScaleX();
  runSeconds(0.4);
  // The pulse multiplies the button's own scale by 720 / 1000 = 0.72; it does not set the scale to
  // 0.72.
  EXPECT_NEAR(button(menu, kStart)->getScaleX(), startScale * kH / 1000, 1e-4f);
  EXPECT_FLOAT_EQ(button(menu, kOtherProduct)->getScaleX(), stillScale) << "does not pulse";
  runSeconds(0.5);
  EXPECT_NEAR(button(menu, kStart)->getScaleX(), startScale, 1e-4f);
}

TEST_F(MainMenu, SparklesSitOnTheirButtons) {
  MenuScene* menu = open();
  struct Row {
    Button which;
    float x, y;  // fractions of the button's content size
  };
  const Row rows[] = {{kStart, 1, 0.5f},  {kVideo, -0.2f, 0.5f}, {kFund, 0.5f, 0.5f},
                      {kRate, 1, 0.5f},   {kShare, -0.2f, 0.5f}, {kHelp, 0.5f, 1.2f},
                      {kQuit, 0.5f, 1.2f}};
  // Emitters are children of their buttons, so positions are in the button's unscaled content
  // space: (1, 0.5) is the middle of the right edge, -0.2 lies left of the button and 1.2 above
  // it. The emitter's scale follows the content height too, so a height of 100 gives 0.6.
  for (const Row& row : rows) {
    const eng::MenuItem* item = button(menu, row.which);
    const eng::ParticleSystem* emitter = nullptr;
    for (const auto& c : item->getChildren())
      if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) emitter = p;
    ASSERT_NE(emitter, nullptr) << row.which;
    const eng::Size content = item->getContentSize();
    EXPECT_EQ(emitter->getLocalZOrder(), 1);
    EXPECT_NEAR(emitter->getScaleX(), 0.006f * content.height, 1e-5f) << row.which;
    EXPECT_NEAR(emitter->getPositionX(), row.x * content.width, 0.01f) << row.which;
    EXPECT_NEAR(emitter->getPositionY(), row.y * content.height, 0.01f) << row.which;
  }
  for (const auto& c : button(menu, kOtherProduct)->getChildren())
    EXPECT_EQ(dynamic_cast<eng::ParticleSystem*>(c.get()), nullptr);
}

TEST_F(MainMenu, RequestButtonsCallTheBridge) {
  struct Row {
    Button which;
    std::vector<BridgeCall> calls;
  };
  const Row rows[] = {
      {kVideo, {{"openURL", mainmenu::kVideoAddress}, {"displayAd", "abc"}}},
      {kFund, {{"fundNow", "abc"}}},
      {kRate, {{"rateNow", "abc"}}},
      {kOtherProduct, {{"openListingsURL", "com.Vantori.Skidrune"}}},
      {kShare, {{"share", progressShareText()}}},
  };
  MenuScene* menu = open();
  for (const Row& row : rows) {
    // Drops the ad call made by the build, and then the previous row's calls, so each comparison
    // sees one button's calls alone.
    bridgeCalls.clear();
    button(menu, row.which)->activate();
    EXPECT_EQ(bridgeCalls, row.calls) << row.which;
  }
  // Checked after all the rows: none of these buttons leaves the menu or ends the app.
  EXPECT_EQ(runningSceneName(), "MenuScene");
  EXPECT_FALSE(eng::Director::get().isEndRequested());
}

// Both start buttons and both start keys leave the same way, once.
TEST_F(MainMenu, StartingLeavesOnceThroughAShortFade) {
  struct Row {
    const char* name;
    std::function<void(MenuScene*)> press;
  };
  const Row rows[] = {
      {"start button", [](MenuScene* m) { button(m, kStart)->activate(); }},
      {"two-players button", [](MenuScene* m) { button(m, kTwoPlayers)->activate(); }},
      {"space", [](MenuScene*) { pressKey(eng::KeyCode::Space); }},
      {"A", [](MenuScene*) { pressKey(eng::KeyCode::A); }},
  };
  for (const Row& row : rows) {
    MenuScene* menu = open();
    // Leaving takes the menu out of its scene. Without this reference the menu could be destroyed,
    // and the checks on its parent and children below would read freed memory.
    const eng::Ref<MenuScene> keep(menu);
    eng::SoundEngine::get().clearCalls();
    // Read before the press, since the buttons are gone once the menu has left.
    const eng::Vec2 startAt = button(menu, kStart)->getPosition();
    row.press(menu);
    steps(1);
    // A second press, by touch and by key, finds no menu.
    tap(startAt);
    pressKey(eng::KeyCode::Space);
    steps(1);
    EXPECT_EQ(menu->getParent(), nullptr) << row.name;
    EXPECT_EQ(menu->getChildrenCount(), 0u) << row.name;
    // The count of one covers three presses: the row's own, the tap and the space key.
    EXPECT_EQ(soundCount(eng::SoundCall::Kind::PlayEffect, "sounds/repo2.mp3"), 1) << row.name;
    EXPECT_TRUE(eng::Director::get().isFading()) << row.name;
    // The two steps above plus 0.15 s take the fade past its midpoint, where the running scene
    // changes; another 0.15 s sees it finished.
    runSeconds(0.15);
    EXPECT_NE(runningSceneName(), "MenuScene") << row.name;
    runSeconds(0.15);
    EXPECT_FALSE(eng::Director::get().isFading()) << row.name;
    // The key rows and the second press leave keys down, so both are released before the next row
    // presses them again.
    releaseKey(eng::KeyCode::Space);
    releaseKey(eng::KeyCode::A);
    eng::Director::get().reset();
    eng::InputDispatcher::get().reset();
  }
}

TEST_F(MainMenu, KeysFundAndBackEndsTheApp) {
  MenuScene* menu = open();
  // F acts on the press; no release is sent before the check.
  pressKey(eng::letterKey('F'));
  steps(1);
  EXPECT_EQ(bridgeCalls.back(), (BridgeCall{"fundNow", "abc"}));
  // Back counts on release, even with the help picture up.
  menu->questionDisplay(menu);
  bridgeCalls.clear();
  pressKey(eng::KeyCode::Escape);
  steps(1);
  EXPECT_FALSE(eng::Director::get().isEndRequested());
  releaseKey(eng::KeyCode::Escape);
  steps(1);
  // Back opens the video page and asks for an ad, in that order, before the app ends.
  EXPECT_EQ(bridgeCalls,
            (std::vector<BridgeCall>{{"openURL", mainmenu::kVideoAddress}, {"displayAd", "abc"}}));
  EXPECT_TRUE(eng::Director::get().isEndRequested());
}

TEST_F(MainMenu, QuitButtonEndsTheApp) {
  MenuScene* menu = open();
  button(menu, kQuit)->activate();
  EXPECT_TRUE(eng::Director::get().isEndRequested());
  // Unlike Back, the quit button opens no page and asks for no further ad.
  EXPECT_EQ(bridgeCalls, (std::vector<BridgeCall>{{"showAd", "abc"}})) << "only the build's";
}

// While the help picture is up only its close button answers touches.
TEST_F(MainMenu, HelpPictureOpensAndClosesOverTheMenu) {
  MenuScene* menu = open();
  eng::Node* help = menu->getChildByTag(mainmenu::kQuestionLayerTag);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help, menu->questionLayer);
  EXPECT_EQ(help->getLocalZOrder(), 50);
  EXPECT_FALSE(help->isVisible());
  // The positions are taken up front because the taps go through screen coordinates, not
  // activate(); that is what shows whether the picture blocks touches.
  const eng::Vec2 helpAt = button(menu, kHelp)->getPosition();
  const eng::Vec2 startAt = button(menu, kStart)->getPosition();
  const eng::Vec2 rateAt = button(menu, kRate)->getPosition();

  tap(helpAt);
  steps(1);
  EXPECT_TRUE(help->isVisible());
  bridgeCalls.clear();
  tap(startAt);
  tap(rateAt);
  steps(1);
  // Either tap getting through would show: the rate button would record a bridge call, and the
  // start button would take the menu out of its scene, which the next check covers.
  EXPECT_TRUE(bridgeCalls.empty());
  EXPECT_EQ(menu->getParent(), scene.get());
  tap(helpAt);  // the close button sits where the help button is
  steps(1);
  EXPECT_FALSE(help->isVisible());
  // The same tap that was swallowed above now reaches the rate button, so closing the picture
  // gives touches back to the menu.
  tap(rateAt);
  steps(1);
  EXPECT_EQ(bridgeCalls, (std::vector<BridgeCall>{{"rateNow", "abc"}}));
}

// The help picture shows the default keys; keys moved in the settings file
// are listed under it as they are in force.
TEST_F(MainMenu, HelpPictureNotesMovedKeys) {
  EXPECT_EQ(open()->questionLayer->getChildByTag(mainmenu::kKeysNoteTag), nullptr)
      << "no note while every key is in its place";
  auto bindings = eng::defaultPositionBindings();
  bindings[4].scancode = SDL_SCANCODE_J;  // player 1's punch
  // The keys must be moved before open(), since the note is looked up straight after the menu is
  // built, without a step in between.
  eng::setPositionBindings(bindings);
  auto* note =
      dynamic_cast<eng::Label*>(open()->questionLayer->getChildByTag(mainmenu::kKeysNoteTag));
  // The bindings outlive the test, so the defaults go back before the first assertion that can
  // return early. The note keeps the text it was built with.
  eng::setPositionBindings(eng::defaultPositionBindings());
  ASSERT_NE(note, nullptr);
  EXPECT_NE(note->getString().find("punch J"), std::string::npos) << note->getString();
  EXPECT_EQ(note->getString().find("punch V"), std::string::npos) << note->getString();
  // Player 2's punch was not moved, yet it is listed: one moved key brings in keys that kept their
  // place too.
  EXPECT_NE(note->getString().find("player 2 punch P"), std::string::npos) << note->getString();
  const eng::Rect box = note->getBoundingBox();
  EXPECT_GE(box.minX(), 0);
  EXPECT_LE(box.maxX(), kW) << "the note fits the screen";
}

TEST_F(MainMenu, ShareTextHoldsSixStagesAndTheKillTotal) {
  const mainmenu::StorePages pages = mainmenu::storePages();
  const std::string tail =
      std::string(" \n Android- ") + pages.android + " .\n IOS- " + pages.other;
  // Both are pages the build was given (by default the Android listing for
  // both): never a made-up store id.
  for (const std::string& page : {pages.android, pages.other})
    EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
  EXPECT_EQ(pages.other.find("id0000000000"), std::string::npos);
  // With no progress files, the six stages and the total all read 0.
  EXPECT_EQ(progressShareText(),
            "My Progress:\n Stage 1: 0. \nStage 2: 0. \nStage 3: 0.\n Stage 4: 0. \nStage 5: 0. "
            "\nStage 6: 0. \n Total Score : 0" +
                tail);
  // A seventh file is written as well, holding 77; the expected text ends at stage 6 with 66, so
  // the extra stage must not appear.
  for (int stage = 1; stage <= 7; ++stage)
    writeProgress("\\stage" + std::to_string(stage) + ".txt", std::to_string(stage * 11));
  writeProgress("\\killcount.txt", "123456");
  EXPECT_EQ(progressShareText(),
            "My Progress:\n Stage 1: 11. \nStage 2: 22. \nStage 3: 33.\n Stage 4: 44. \nStage 5: "
            "55. \nStage 6: 66. \n Total Score : 123456" +
                tail);
}

}  // namespace
}  // namespace zorvane::testing

namespace zorvane::testing {
namespace {

// The online panel, as a player drives it: its pages, their keys and the
// request the runner gets.
class OnlinePanel : public MainMenu {
 protected:
  // A pending request and the online flag live outside the scene. Both are cleared here, or the
  // next test could start with a request waiting or without its online button.
  void TearDown() override {
    takeOnlineRequest();
    setInOnlineGame(false);
    MainMenu::TearDown();
  }
  OnlineChoice* panel(MenuScene* menu) {
    return dynamic_cast<OnlineChoice*>(menu->getChildByTag(mainmenu::kOnlinePanelTag));
  }
  // The code page's six slots as they show.
  static std::string shownCode(OnlineChoice* panel) {
    // Hidden pages are searched too, and an empty string means that no page holds the code label.
    for (const auto& page : panel->getChildren())
      if (auto* label = dynamic_cast<eng::Label*>(page->getChildByTag(onlinechoice::kCodeLabelTag)))
        return label->getString();
    return "";
  }
  // Hidden pages are skipped, so a tag is found only where the player could press it. On another
  // page, or with the panel closed, the result is null.
  static eng::MenuItem* item(OnlineChoice* panel, int tag) {
    for (const auto& page : panel->getChildren())
      if (!page->isVisible()) {
        continue;
      } else {
        for (const auto& child : page->getChildren())
          if (auto* m = dynamic_cast<eng::Menu*>(child.get()))
            if (auto* i = dynamic_cast<eng::MenuItem*>(m->getChildByTag(tag))) return i;
      }
    return nullptr;
  }
  static void typeKey(eng::KeyCode key) {
    pressKey(key);
    releaseKey(key);
  }
};

TEST_F(OnlinePanel, TheOnlineButtonOrOOpensThePanelOverTheMenuAndHostAsksForARoom) {
  // Goes through the panel twice, once by buttons alone and once by keys alone, and expects the
  // same request from both.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "O" : "button");
    MenuScene* menu = open();
    if (byKey)
      typeKey(eng::letterKey('O'));
    else
      button(menu, kOnline)->activate();
    steps(1);
    ASSERT_EQ(panel(menu)->page(), OnlineChoice::Page::First);
    EXPECT_TRUE(panel(menu)->isVisible());
    EXPECT_FALSE(buttonsOf(menu)->isEnabled()) << "the menu under it takes no touches";
    // Space and A, the menu's start keys, do not start a game under the panel.
    typeKey(eng::KeyCode::Space);
    steps(1);
    EXPECT_EQ(runningSceneName(), "MenuScene");
    EXPECT_FALSE(hasOnlineRequest());
    if (byKey)
      typeKey(eng::letterKey('H'));
    else
      item(panel(menu), onlinechoice::kHostTag)->activate();
    steps(1);
    // Taking the request also empties it, which the second pass relies on when it expects none
    // before hosting.
    const auto request = takeOnlineRequest();
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(request->host);
    EXPECT_TRUE(eng::Director::get().isEndRequested()) << "the runner takes over";
    // Clears the end request and the scene, so the second pass does not begin with the app already
    // ending.
    eng::Director::get().reset();
    eng::InputDispatcher::get().reset();
  }
}

// Letters typed on the keyboard and tapped on the panel's keys fill the six
// slots; letters no room code holds (and a seventh) are refused; DELETE and
// Backspace take the last one back.
TEST_F(OnlinePanel, TheCodePageTakesOnlyTheRoomCodesLettersAndJoinsWhenAllSixAreIn) {
  MenuScene* menu = open();
  button(menu, kOnline)->activate();
  typeKey(eng::letterKey('J'));
  steps(1);
  OnlineChoice* p = panel(menu);
  ASSERT_EQ(p->page(), OnlineChoice::Page::Code);
  EXPECT_EQ(shownCode(p), "_ _ _ _ _ _");
  struct Row {
    const char* what;
    std::function<void()> act;
    const char* shown;
  };
  const auto key = [](char c) { return [c] { typeKey(eng::letterKey(c)); }; };
  // A letter key's tag is the first letter's tag plus the letter's index in kRoomCodeLetters, so
  // the letter passed in must be one of them. It is captured by value because the action runs
  // after this call has returned.
  const auto tapped = [&](char c) {
    return [&, c] {
      item(p, onlinechoice::kFirstLetterTag + int(kRoomCodeLetters.find(c)))->activate();
    };
  };
  const Row rows[] = {
      {"typed K", key('K'), "K _ _ _ _ _"},
      {"typed O (not in a code)", key('O'), "K _ _ _ _ _"},
      {"typed I, L, Q, S, U, V, Z, B",
       [] {
         for (const char c : std::string("ILQSUVZB")) typeKey(eng::letterKey(c));
       },
       "K _ _ _ _ _"},
      {"a digit", [] { typeKey(eng::digitKey(1)); }, "K _ _ _ _ _"},
      {"tapped X", tapped('X'), "K X _ _ _ _"},
      {"Backspace", [] { typeKey(eng::KeyCode::Backspace); }, "K _ _ _ _ _"},
      {"typed A (the menu's start key)", key('A'), "K A _ _ _ _"},
      {"DELETE", [&] { item(p, onlinechoice::kEraseTag)->activate(); }, "K _ _ _ _ _"},
      {"typed M, N, P, R, W",
       [] {
         for (const char c : std::string("MNPRW")) typeKey(eng::letterKey(c));
       },
       "K M N P R W"},
      {"a seventh letter", key('Y'), "K M N P R W"},
  };
  // The rows build on one another: each starts from the code the row before it left, so their
  // order matters. X, for example, is tapped into the second slot and Backspace empties that slot
  // again before A is typed.
  for (const Row& row : rows) {
    // Matched by the row's text, so the two strings must stay the same. At this point the code is
    // just K, and asking to join with one letter must leave no request.
    if (std::string(row.what) == "typed M, N, P, R, W") {
      // Not whole yet: joining asks for nothing.
      item(p, onlinechoice::kAskTag)->activate();
      EXPECT_FALSE(hasOnlineRequest());
    }
    row.act();
    steps(1);
    EXPECT_EQ(shownCode(p), row.shown) << row.what;
  }
  EXPECT_EQ(runningSceneName(), "MenuScene") << "A started no game";
  item(p, onlinechoice::kAskTag)->activate();
  const auto request = takeOnlineRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_FALSE(request->host);
  // The request carries the six letters without the spaces shown on the page.
  EXPECT_EQ(request->code, "KMNPRW");
}

// Escape goes back a page at a time and leaves the app alone; the menu's
// own Escape still ends it once the panel is closed.
TEST_F(OnlinePanel, EscapeGoesBackAPageAtATimeThenTheMenusEscapeEndsTheApp) {
  MenuScene* menu = open();
  button(menu, kOnline)->activate();
  typeKey(eng::letterKey('J'));
  steps(1);
  ASSERT_EQ(panel(menu)->page(), OnlineChoice::Page::Code);
  // Each Escape is a full press and release, so the menu's own Back, which acts on release, would
  // end the app here if the panel let the key through.
  typeKey(eng::KeyCode::Escape);
  steps(1);
  EXPECT_EQ(panel(menu)->page(), OnlineChoice::Page::First);
  typeKey(eng::KeyCode::Escape);
  steps(1);
  EXPECT_EQ(panel(menu)->page(), OnlineChoice::Page::Closed);
  EXPECT_FALSE(panel(menu)->isVisible());
  EXPECT_TRUE(buttonsOf(menu)->isEnabled());
  EXPECT_FALSE(eng::Director::get().isEndRequested());
  // The close button closes it too.
  button(menu, kOnline)->activate();
  // No step is taken between opening and closing: the panel's page and its visible items change at
  // once.
  item(panel(menu), onlinechoice::kCloseTag)->activate();
  EXPECT_EQ(panel(menu)->page(), OnlineChoice::Page::Closed);
  typeKey(eng::KeyCode::Escape);
  steps(1);
  EXPECT_TRUE(eng::Director::get().isEndRequested());
  EXPECT_FALSE(hasOnlineRequest());
}

TEST_F(OnlinePanel, AnOnlineGamesMenuOffersNoSecondOne) {
  // Set before open(), because the menu decides while it is being built whether to add the online
  // button.
  setInOnlineGame(true);
  MenuScene* menu = open();
  ASSERT_EQ(buttonsOf(menu)->getChildrenCount(), 9u);
  EXPECT_EQ(buttonsOf(menu)->getChildByTag(mainmenu::kOnlineButtonTag), nullptr);
  typeKey(eng::letterKey('O'));
  steps(1);
  // The panel node is still there, but the O key must not open it either.
  EXPECT_EQ(panel(menu)->page(), OnlineChoice::Page::Closed);
}

}  // namespace
}  // namespace zorvane::testing

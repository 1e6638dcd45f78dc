// The two-player pads: which touch events each listener acts on, the held
// arrow repeat, real touches on both pads (the second one turned), and the
// conditions under which player 2's listeners drive its fighter.
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input_dispatcher.h"
#include "hud_fixture.h"

namespace zorvane::testing {
namespace {

using Type = eng::TouchEventType;

class HudPads : public HudFixture {
 protected:
  static eng::TouchButton* padButton(const eng::Node& pad, int tag) {
    return dynamic_cast<eng::TouchButton*>(pad.getChildByTag(tag));
  }
  // Steps frame by frame for `seconds`, counting the walking steps player 1 starts.
  int stepsStartedOver(double seconds, const std::function<bool()>& idle) {
    int started = 0;
    bool wasIdle = idle();
    for (long i = 0; i < std::lround(seconds * 60); ++i) {
      eng::Director::get().step();
      if (wasIdle && !idle()) ++started;
      wasIdle = idle();
    }
    return started;
  }
};

// Arrows act on every event, so a tap (began, then ended) calls the move
// twice; action buttons act only on release.
TEST_F(HudPads, PlayerOneListenersByEventType) {
  using Listener = void (EndlessGameHud::*)(eng::Node*, Type);
  const struct {
    const char* name;
    Listener listener;
  } listeners[] = {
      {"left arrow", &EndlessGameHud::leftPlayer1}, {"right arrow", &EndlessGameHud::rightPlayer1},
      {"up arrow", &EndlessGameHud::upPlayer1},     {"down arrow", &EndlessGameHud::downPlayer1},
      {"punch", &EndlessGameHud::punchPlayer1},     {"kick", &EndlessGameHud::kickPlayer1},
      {"jump", &EndlessGameHud::jumpPlayer1},
  };
  startTwoPlayers();
  eng::Node* p1 = player1();
  for (const auto& l : listeners) {
    const bool arrow =
        l.listener == &EndlessGameHud::leftPlayer1 || l.listener == &EndlessGameHud::rightPlayer1 ||
        l.listener == &EndlessGameHud::upPlayer1 || l.listener == &EndlessGameHud::downPlayer1;
    for (Type t : {Type::Began, Type::Moved, Type::Ended, Type::Cancelled}) {
      SCOPED_TRACE(std::string(l.name) + " event " + std::to_string(static_cast<int>(t)));
      p1->setPosition(kW / 2, kH / 3);
      currentFightLayer->makeFighterIdle(p1);
      (hud().*l.listener)(nullptr, t);
      EXPECT_EQ(!fighterIdleEndless, arrow || t == Type::Ended);
    }
  }
}

TEST_F(HudPads, HeldArrowsRepeatEveryEightyMilliseconds) {
  startTwoPlayers();
  EndlessGameHud& h = hud();
  for (eng::Layer* pad : {h.player1ControlLayer.get(), h.player2ControlLayer.get()}) {
    for (int tag : {hud::kPadDown, hud::kPadUp, hud::kPadLeft, hud::kPadRight}) {
      SCOPED_TRACE(tag);
      eng::TouchButton* b = padButton(*pad, tag);
      ASSERT_NE(b, nullptr);
      int began = 0;
      b->addTouchEventListener([&](eng::Node*, Type t) { began += t == Type::Began; });
      b->setHighlighted(true);
      runSeconds(0.8);
      EXPECT_EQ(began, 10);
      b->setHighlighted(false);
      runSeconds(0.4);
      EXPECT_EQ(began, 10) << "a released arrow stops repeating";
    }
    // The action buttons never repeat.
    auto* punch = dynamic_cast<eng::TouchButton*>(pad->getChildren()[0].get());
    int events = 0;
    punch->addTouchEventListener([&](eng::Node*, Type) { ++events; });
    punch->setHighlighted(true);
    runSeconds(0.4);
    EXPECT_EQ(events, 0);
  }
}

// A finger on player 1's forward arrow: a tap starts one step, holding it
// walks on step after step, and nothing more starts once it is lifted.
TEST_F(HudPads, HoldingAPadArrowWalksOn) {
  startTwoPlayers();
  player1()->setPosition(0.2f * kW, kH / 3);
  auto& input = eng::InputDispatcher::get();
  const eng::Vec2 at = screenCentreOf(*padButton(*hud().player1ControlLayer, hud::kPadRight));
  const auto idle = [] { return fighterIdleEndless; };

  input.queueTouch(eng::TouchPhase::Began, 1, at);
  input.queueTouch(eng::TouchPhase::Ended, 1, at);
  EXPECT_EQ(stepsStartedOver(0.5, idle), 1) << "the release comes while the first step runs";

  input.queueTouch(eng::TouchPhase::Began, 1, at);
  EXPECT_GE(stepsStartedOver(1.5, idle), 4);
  input.queueTouch(eng::TouchPhase::Ended, 1, at);
  runSeconds(0.4);
  EXPECT_EQ(stepsStartedOver(0.5, idle), 0);
}

// The second pad is turned: a finger on its right arrow, which points up the
// screen, walks the second fighter up the street.
TEST_F(HudPads, TheTurnedPadTakesTouchesWhereItIsShown) {
  eng::Node* p = startTwoPlayersWithPartner();
  ASSERT_NE(p, nullptr);
  p->setPosition(0.3f * kW, 0.2f * kH);
  const float y0 = p->getPositionY();
  const eng::Vec2 at = screenCentreOf(*padButton(*hud().player2ControlLayer, hud::kPadRight));
  EXPECT_GT(at.x, kW - 0.5f * kH) << "near the right-hand edge";
  auto& input = eng::InputDispatcher::get();
  input.queueTouch(eng::TouchPhase::Began, 1, at);
  runSeconds(0.5);
  input.queueTouch(eng::TouchPhase::Ended, 1, at);
  runSeconds(0.5);
  EXPECT_GT(p->getPositionY(), y0 + 1);
}

TEST_F(HudPads, PlayerTwoListenersActOnlyForTheOnePartner) {
  using Listener = void (EndlessGameHud::*)(eng::Node*, Type);
  const struct {
    const char* name;
    Listener listener;
    Type type;
    int partners;  // value of playerValue
    bool gameOver;
    bool alreadyPunching;
    bool acts;
  } rows[] = {
      {"right arrow (up the street)", &EndlessGameHud::rightPlayer2, Type::Moved, 1, false, false,
       true},
      {"left arrow (down the street)", &EndlessGameHud::leftPlayer2, Type::Began, 1, false, false,
       true},
      {"before any partner", &EndlessGameHud::rightPlayer2, Type::Moved, 0, false, false, false},
      {"a second partner exists", &EndlessGameHud::rightPlayer2, Type::Moved, 2, false, false,
       false},
      {"game over", &EndlessGameHud::rightPlayer2, Type::Moved, 1, true, false, false},
      {"punch pressed", &EndlessGameHud::punchPlayer2, Type::Began, 1, false, false, false},
      {"punch released", &EndlessGameHud::punchPlayer2, Type::Ended, 1, false, false, true},
      {"punch while punching", &EndlessGameHud::punchPlayer2, Type::Ended, 1, false, true, false},
      {"kick released", &EndlessGameHud::kickPlayer2, Type::Ended, 1, false, false, true},
      {"jump released", &EndlessGameHud::jumpPlayer2, Type::Ended, 1, false, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    restartFixture();
    eng::Node* p = startTwoPlayersWithPartner();
    ASSERT_NE(p, nullptr);
    DataSet* record = partnerRecord();
    ASSERT_NE(record, nullptr);
    p->setPosition(0.3f * kW, 0.35f * kH);
    playerValue = row.partners;
    gameOverCheckEndless = row.gameOver;
    record->punching = row.alreadyPunching;
    (hud().*row.listener)(nullptr, row.type);
    EXPECT_EQ(!record->ready, row.acts);
    EXPECT_FLOAT_EQ(hud().fighterPower, 25) << "player 2's strikes leave the meter alone";
  }
}

}  // namespace
}  // namespace zorvane::testing

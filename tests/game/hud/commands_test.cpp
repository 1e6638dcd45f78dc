// Partner commands: the panel toggle, the five orders and their expiry.
#include <gtest/gtest.h>

#include "engine/audio/sound_engine.h"
#include "engine/core/random.h"
#include "hud_fixture.h"

namespace zorvane::testing {
namespace {

using Commands = HudFixture;

// The expected flag adds 1 and a stray one adds 100, so the sum is 1 only when `set` is on and the
// other four are off. With helpMe expected and followMe also on, the sum is 101; with no flag on
// it is 0.
bool onlyFlag(const bool* set) {
  int count = 0;
  for (const bool* f : {&comeHere, &followMe, &helpMe, &usePower, &stormAttack})
    count += *f ? (f == set ? 1 : 100) : 0;
  return count == 1;
}

TEST_F(Commands, PanelToggleSlidesAndBeeps) {
  startOnePlayer();
  showMessagePanel = false;
  auto& sound = eng::SoundEngine::get();
  hud().cmdCall(nullptr);
  EXPECT_TRUE(showMessagePanel);
  EXPECT_EQ(sound.countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/repo2.mp3"), 1);
  // The flag flips at once but the panel slides, so its position is read only after the slide has
  // had time to finish.
  runSeconds(0.6);
  EXPECT_NEAR(hud().getChildByTag(hud::kCommandPanel)->getPositionX(), 0, 1e-3);
  hud().cmdCall(nullptr);
  EXPECT_FALSE(showMessagePanel);
  EXPECT_EQ(sound.countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/repo1.mp3"), 1);
  runSeconds(0.6);
  EXPECT_NEAR(hud().getChildByTag(hud::kCommandPanel)->getPositionX(), -kW, 1e-3);
  // With player 1 down the button does nothing.
  hud().fighterHealth = 0;
  hud().cmdCall(nullptr);
  EXPECT_FALSE(showMessagePanel);
}

TEST_F(Commands, EachOrderSetsItsFlagAndShowsItsPicture) {
  startOnePlayer();
  struct Row {
    void (EndlessGameHud::*order)(eng::Node*);
    bool* flag;
  } rows[] = {{&EndlessGameHud::comeHERE, &comeHere},
              {&EndlessGameHud::followME, &followMe},
              {&EndlessGameHud::helpME, &helpMe},
              {&EndlessGameHud::usePOWERS, &usePower},
              {&EndlessGameHud::stormATTACK, &stormAttack}};
  eng::Node* p1 = player1();
  for (const Row& row : rows) {
    // Start from values the order must change; otherwise a reset that never happened would pass
    // unnoticed.
    messageCounter = 3;
    showMessagePanel = true;
    (hud().*row.order)(nullptr);
    EXPECT_TRUE(onlyFlag(row.flag));
    EXPECT_EQ(messageCounter, 0);
    EXPECT_FALSE(showMessagePanel);
    // The new picture replaces the last one above player 1's head.
    int pictures = 0;
    // The comparison adds 0 or 1. No time runs between rows, so the previous row's picture is
    // still within its life, and a count of 1 shows that it was removed rather than expired.
    for (const auto& c : p1->getChildren()) pictures += c->getTag() == 1876;
    EXPECT_EQ(pictures, 1);
  }
  EXPECT_EQ(
      eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/caught.mp3"), 5);
  runSeconds(4.1);
  EXPECT_EQ(p1->getChildByTag(1876), nullptr) << "the picture lives 4 s";
}

TEST_F(Commands, WithoutPlayerOneTheOrderStandsSilently) {
  startOnePlayer();
  // Retagging leaves the fighter in the scene but hides it from look-ups by node::kPlayer1.
  player1()->setTag(node::kPlayer1Defeated);
  hud().helpME(nullptr);
  EXPECT_TRUE(onlyFlag(&helpMe));
  EXPECT_EQ(
      eng::SoundEngine::get().countCalls(eng::SoundCall::Kind::PlayEffect, "sounds/caught.mp3"), 0);
}

TEST_F(Commands, OrdersExpireWithinTheirRange) {
  struct Row {
    void (EndlessGameHud::*order)(eng::Node*);
    int earliest, latest;  // tick on which the order may first and must last expire
  } rows[] = {{&EndlessGameHud::comeHERE, 2, 4},
              {&EndlessGameHud::usePOWERS, 2, 4},
              {&EndlessGameHud::helpME, 3, 5},
              {&EndlessGameHud::stormATTACK, 8, 13},
              {&EndlessGameHud::followME, 4, 6}};
  startOnePlayer();
  for (const Row& row : rows) {
    int seen[14] = {};
    // The expiry is drawn at random, so 60 fixed seeds sample the range and keep the result
    // repeatable.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
      eng::random().setSeed(seed);
      (hud().*row.order)(nullptr);
      int tick = 0;
      while (comeHere || followMe || helpMe || usePower || stormAttack) {
        currentFightLayer->popMessage(0);
        // The cap stops an order that never ends and keeps `tick` inside `seen`, whose last index
        // is 13.
        ASSERT_LE(++tick, 13);
      }
      EXPECT_GE(tick, row.earliest);
      EXPECT_LE(tick, row.latest);
      ++seen[tick];
      EXPECT_EQ(messageCounter, 0);
    }
    EXPECT_GT(seen[row.earliest], 0) << "some orders end as early as allowed";
  }
}

}  // namespace
}  // namespace zorvane::testing

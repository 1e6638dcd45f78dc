// Player 1's calls: the power meter's gain and sounds, the kick held back by
// the down control, the power threshold, the guards, and the walking
// directions of a two-player game by the fighters' distance.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hud_fixture.h"

namespace zorvane::testing {
namespace {

class HudCalls : public HudFixture {};

TEST_F(HudCalls, PunchAndKickFeedTheMeterWithASoundByTheNewValue) {
  const struct {
    float before, after;
    const char* sound;  // "" for none
  } rows[] = {
      {5, 15, ""},
      {15, 25, "sounds/repo1.mp3"},
      {30, 40, "sounds/repo2.mp3"},
      {50, 60, "sounds/repo3.mp3"},
      {75, 85, "sounds/repo4.mp3"},
      {85, 95, "sounds/repo4.mp3"},
      {90, 100, ""},
      {95, 100, ""},  // 105 plays nothing and is clamped
  };
  startOnePlayer();
  EndlessGameHud& h = hud();
  for (auto call : {&EndlessGameHud::punchCall, &EndlessGameHud::kickCall}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(row.before);
      h.fighterPower = row.before;
      eng::SoundEngine::get().clearCalls();
      (h.*call)(nullptr);
      EXPECT_FLOAT_EQ(h.fighterPower, row.after);
      EXPECT_EQ(repoSoundPlayed(), row.sound);
      EXPECT_LE(repoSoundCount(), 1);
      eng::Director::get().step();
      EXPECT_FLOAT_EQ(h.fighterPowerBar->getPercentage(), row.after) << "the bar follows at once";
    }
  }
}

TEST_F(HudCalls, KickWithDownHeldGainsPowerButDoesNotKick) {
  for (bool downHeld : {true, false}) {
    SCOPED_TRACE(downHeld);
    restartFixture();
    startOnePlayer();
    downEndless = downHeld;
    hud().kickCall(nullptr);
    EXPECT_FLOAT_EQ(hud().fighterPower, 35);
    EXPECT_EQ(repoSoundPlayed(), "sounds/repo1.mp3");
    EXPECT_EQ(fighterIdleEndless, downHeld) << "a kick starts only without the down control";
  }
}

TEST_F(HudCalls, PowerBelowTwentyDoesNothing) {
  startOnePlayer();
  hud().fighterPower = 19.9f;
  hud().powerCall(nullptr);
  EXPECT_FLOAT_EQ(hud().fighterPower, 19.9f);
  EXPECT_TRUE(fighterIdleEndless);
  EXPECT_EQ(player1()->getNumberOfRunningActions(), 1u) << "only the idle loop";
}

// Every call is refused once the fight is over, when player 1 has fallen
// (its tag changes) and when there is no fight layer at all.
TEST_F(HudCalls, CallsAreRefusedWithoutAFightingPlayerOne) {
  using Call = void (EndlessGameHud::*)(eng::Node*);
  const struct {
    const char* name;
    Call call;
  } calls[] = {
      {"up", &EndlessGameHud::upCall},       {"down", &EndlessGameHud::downCall},
      {"left", &EndlessGameHud::leftCall},   {"right", &EndlessGameHud::rightCall},
      {"punch", &EndlessGameHud::punchCall}, {"kick", &EndlessGameHud::kickCall},
      {"jump", &EndlessGameHud::jumpCall},   {"power", &EndlessGameHud::powerCall},
  };
  const struct {
    const char* name;
    std::function<void()> apply;
  } guards[] = {
      {"nothing in the way", [] {}},
      {"game over", [] { gameOverCheckEndless = true; }},
      {"player 1 fallen", [] { player1()->setTag(node::kPlayer1Defeated); }},
      {"no fight layer", [] { currentFightLayer = nullptr; }},
  };
  for (const auto& guard : guards) {
    for (const auto& c : calls) {
      SCOPED_TRACE(std::string(guard.name) + " / " + c.name);
      restartFixture();
      EndlessFightScene* layer = startTwoPlayers();  // left and right act in two-player games
      player1()->setPosition(kW / 2, kH / 3);
      hud().fighterPower = 50;
      walkingEndless = true;
      guard.apply();
      (hud().*c.call)(nullptr);
      currentFightLayer = layer;
      const bool open = std::string(guard.name) == "nothing in the way";
      const bool gains =
          c.call == &EndlessGameHud::punchCall || c.call == &EndlessGameHud::kickCall;
      EXPECT_EQ(hud().fighterPower, open && gains ? 60 : 50);
      if (c.call != &EndlessGameHud::powerCall) {  // the power move itself arrives separately
        EXPECT_EQ(fighterIdleEndless, !open) << "a move starts only for a fighting player 1";
      }
      if (c.call == &EndlessGameHud::jumpCall) {
        EXPECT_EQ(walkingEndless, !open);
      }
    }
  }
}

// In a two-player game the walking arrows swap once the fighters are 0.75 W
// or more apart and do nothing while they share one x.
TEST_F(HudCalls, TwoPlayerWalkingByDistance) {
  using Listener = std::function<void(EndlessGameHud&)>;
  const Listener p1Forward = [](EndlessGameHud& h) { h.leftCall(nullptr); };
  const Listener p1Back = [](EndlessGameHud& h) { h.rightCall(nullptr); };
  const Listener p2Forward = [](EndlessGameHud& h) {
    h.downPlayer2(nullptr, eng::TouchEventType::Moved);
  };
  const Listener p2Back = [](EndlessGameHud& h) {
    h.upPlayer2(nullptr, eng::TouchEventType::Moved);
  };
  const struct {
    const char* name;
    bool moverIsPlayer1;
    Listener press;
    float apart;    // the other fighter's x minus the mover's
    int direction;  // +1 right, -1 left, 0 stays
  } rows[] = {
      {"player 1 forward, close", true, p1Forward, 0.5f * kW, +1},
      {"player 1 back, close", true, p1Back, 0.5f * kW, -1},
      {"player 1 forward, far", true, p1Forward, 0.75f * kW, -1},
      {"player 1 back, far", true, p1Back, 0.75f * kW, +1},
      {"player 1, same x", true, p1Forward, 0, 0},
      {"player 2 forward, close", false, p2Forward, 0.5f * kW, +1},
      {"player 2 forward, far", false, p2Forward, 0.75f * kW, -1},
      {"player 2 back, far", false, p2Back, 0.75f * kW, +1},
      {"player 2, same x", false, p2Back, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    restartFixture();
    ASSERT_NE(startTwoPlayersWithPartner(), nullptr);
    eng::Node* mover = row.moverIsPlayer1 ? player1() : partner();
    eng::Node* other = row.moverIsPlayer1 ? partner() : player1();
    mover->setPosition(0.3f * kW, 0.2f * kH);
    other->setPosition(0.3f * kW + row.apart, 0.5f * kH);
    row.press(hud());
    runSeconds(0.15);
    const float moved = mover->getPositionX() - 0.3f * kW;
    if (row.direction == 0)
      EXPECT_NEAR(moved, 0, 1e-3);
    else
      EXPECT_GT(moved * static_cast<float>(row.direction), 1) << "moved by " << moved;
  }
}

// The second fighter's tag starts at 0 and outlives a fight; only a
// partner's tag may stand for it, never some other node tagged 0.
TEST_F(HudCalls, TwoPlayerWalkingIgnoresANonPartnerTag) {
  startTwoPlayers();
  player1()->setPosition(0.3f * kW, 0.2f * kH);
  auto stranger = eng::Node::create();
  stranger->setPosition(0.3f * kW, 0.5f * kH);
  currentFightLayer->addChild(stranger.get(), 0, 0);
  player2Tag = 0;
  hud().leftCall(nullptr);
  EXPECT_FALSE(fighterIdleEndless) << "walks as if alone, not held by a node at the same x";
}

TEST_F(HudCalls, OnePlayerArrowsAreTheFightLayersBusiness) {
  startOnePlayer();
  player1()->setPosition(kW / 2, kH / 3);
  hud().leftCall(nullptr);
  hud().rightCall(nullptr);
  EXPECT_TRUE(fighterIdleEndless);
}

}  // namespace
}  // namespace zorvane::testing

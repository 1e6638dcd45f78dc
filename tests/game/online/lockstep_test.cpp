// lockstep_test.cpp: this process's game in lockstep with a scripted other
// device (a bare session at the far end of an in-memory relay), as the host
// and as the guest. Each device's fingers press only its own player's pad
// (the fighters on screen move or stay), and at the fighter choice only the
// player whose turn it is picks, by key or by touch.
#include "game/online/lockstep.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/net/link.h"
#include "engine/platform/writable_path.h"
#include "engine/ui/menu.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/menus/choose_fighter.h"
#include "game/progress/progress_files.h"
#include "game/state/game_state.h"
#include "tests/game/headless_world.h"

namespace zorvane::online {
namespace {

using eng::DeliveredInput;
using eng::TouchPhase;
using testing::kW;

// Answers "host" with a room and, once both are in, "peer" to each; then
// passes every message on.
class MemoryRelay {
 public:
  MemoryRelay() {
    for (auto& side : sides_) {
      auto [player, relay] = eng::makeLinkPair();
      side.player = std::move(player);
      side.end = std::move(relay);
    }
  }
  std::unique_ptr<eng::Link> link(int side) { return std::move(sides_[side].player); }
  void pump() {
    for (int s = 0; s < 2; ++s)
      for (std::string m; sides_[s].end->receive(m);) {
        if (sides_[s].seated) {
          sides_[1 - s].end->send(m);
          continue;
        }
        sides_[s].seated = true;
        if (m == "host") sides_[s].end->send("room ACDEFG");
        if (sides_[0].seated && sides_[1].seated)
          for (auto& side : sides_) side.end->send("peer");
      }
  }

 private:
  struct Side {
    std::unique_ptr<eng::Link> player, end;
    bool seated = false;
  };
  std::array<Side, 2> sides_;
};

class OnlineTurns : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::startHeadlessWorld();
    char name[] = "/tmp/zorvane-turns-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    eng::setWritablePath(dir_ + "/");
  }
  void TearDown() override {
    lockstep_.reset();
    testing::stopHeadlessWorld();
    progress::flushWrites();
    eng::setWritablePath("");
    std::filesystem::remove_all(dir_);
  }

  // This game plays `role`; the other device is a scripted session.
  void meet(Role role) {
    role_ = role;
    auto config = [this](Role r) {
      SessionConfig c;
      c.role = r;
      c.room = "ACDEFG";
      c.build = "test";
      c.simulation = "1";
      c.seed = 7;
      c.setup = "menu";
      c.clock = [this] { return clock_; };
      return c;
    };
    const Role other = role == Role::Host ? Role::Guest : Role::Host;
    auto mine = std::make_unique<Session>(relay_.link(0), config(role));
    peer_ = std::make_unique<Session>(relay_.link(1), config(other));
    for (int i = 0; i < 2000 && (mine->phase() != Session::Phase::Playing ||
                                 peer_->phase() != Session::Phase::Playing);
         ++i) {
      clock_ += 0.001;
      relay_.pump();
      mine->poll();
      peer_->poll();
    }
    ASSERT_EQ(mine->phase(), Session::Phase::Playing);
    ASSERT_EQ(peer_->phase(), Session::Phase::Playing);
    lockstep_ = std::make_unique<Lockstep>(
        std::move(mine), [] { return uint64_t{0}; }, [this] { return clock_; });
  }

  // A new world and relay for the next case of a table, met as `role`.
  void meetAfresh(Role role) {
    TearDown();
    relay_ = MemoryRelay();
    peerNext_ = 1;
    SetUp();
    meet(role);
  }
  // meetAfresh, then a two-player fight (player 2 "girl") on stage 1.
  void startTwoPlayerFight(Role role) {
    meetAfresh(role);
    copyName(player2, "girl");
    std::array<const char*, 3> team = {"ryu", player2, nullptr};
    scene_ = EndlessFightScene::scene(team.data(), "ryu", 1, 1, 0, 0, 1, 3);
    eng::Director::get().runWithScene(scene_.get());
  }

  // The other device runs every step whose input is in, sending what it was told.
  void playPeer() {
    std::vector<DeliveredInput> merged;
    while (peer_->hasStep(peerNext_)) {
      peer_->addLocalInput(peerNext_, peerSays_);
      peerSays_.clear();
      peer_->takeStep(peerNext_++, merged);
    }
  }
  // One step of this game, once both sides' input for it is in.
  void step() {
    for (int i = 0; !lockstep_->readyToStep(); ++i) {
      ASSERT_LT(i, 1000) << "the step never came";
      clock_ += 0.005;
      relay_.pump();
      peer_->poll();
      playPeer();
    }
    lockstep_->exchange(_hudEndless && _hudEndless->isFightInPlay());
    eng::Director::get().step();
    clock_ += 1.0 / 60;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }

  // Input of the host's or the guest's device, whichever this game is not
  // going through the other side's session.
  void touch(Role from, TouchPhase phase, eng::Vec2 at) {
    DeliveredInput e;
    e.phase = phase;
    e.source = 1;
    e.location = at;
    if (from == role_)
      eng::InputDispatcher::get().queueTouch(phase, e.source, at);
    else
      peerSays_.push_back(e);
  }
  void key(Role from, int code, bool pressed) {
    DeliveredInput e;
    e.isKey = true;
    e.key = static_cast<eng::KeyCode>(code);
    e.pressed = pressed;
    if (from == role_)
      eng::InputDispatcher::get().queueKey(e.key, pressed);
    else
      peerSays_.push_back(e);
  }
  // A press and release that have both reached the game (the input delay
  // is a few steps).
  void tapKey(Role from, int code) {
    key(from, code, true);
    step();
    key(from, code, false);
    steps(12);
  }
  void tapNode(Role from, const eng::Node& node) {
    const eng::Vec2 at = centre(node);
    touch(from, TouchPhase::Began, at);
    step();
    touch(from, TouchPhase::Ended, at);
    steps(12);
  }
  static eng::Vec2 centre(const eng::Node& node) {
    const eng::Size c = node.getContentSize();
    return node.convertToWorldSpace({c.width / 2, c.height / 2});
  }

  Role role_ = Role::Host;
  MemoryRelay relay_;
  std::unique_ptr<Session> peer_;
  std::unique_ptr<Lockstep> lockstep_;
  std::vector<DeliveredInput> peerSays_;
  uint64_t peerNext_ = 1;
  double clock_ = 0;
  std::string dir_;
  eng::Ref<eng::Scene> scene_;
};

constexpr Role kRoles[] = {Role::Host, Role::Guest};
const char* nameOf(Role r) {
  return r == Role::Host ? "host" : "guest";
}

// A finger held on a pad's walking arrow moves that pad's fighter only when
// the finger is on that player's own device; on this game as the host and as
// the guest alike.
TEST_F(OnlineTurns, EachDevicesFingersWalkOnlyItsOwnPlayer) {
  struct Case {
    int pad;      // 1 or 2
    Role finger;  // whose device touches it
    bool walks;
  };
  const Case cases[] = {
      {1, Role::Host, true},
      {1, Role::Guest, false},
      {2, Role::Guest, true},
      {2, Role::Host, false},
  };
  for (Role mine : kRoles)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("this game is the ") + nameOf(mine) + ", the " + nameOf(c.finger) +
                   "'s finger on pad " + std::to_string(c.pad));
      startTwoPlayerFight(mine);
      steps(250);  // player 2 joins at 2 s and is paired with its record at 4 s
      eng::Node* fighter = c.pad == 1 ? currentFightLayer->getChildByTag(node::kPlayer1)
                                      : currentFightLayer->getChildByTag(player2Tag);
      ASSERT_NE(fighter, nullptr);
      // Player 1's right arrow and player 2's down arrow (turned, it points
      // right) both walk right.
      EndlessGameHud& hud = *_hudEndless;
      eng::Layer* pad = c.pad == 1 ? hud.player1ControlLayer.get() : hud.player2ControlLayer.get();
      const eng::Node* arrow = pad->getChildByTag(c.pad == 1 ? hud::kPadRight : hud::kPadDown);
      const float before = fighter->getPositionX();
      touch(c.finger, TouchPhase::Began, centre(*arrow));
      steps(40);
      touch(c.finger, TouchPhase::Ended, centre(*arrow));
      steps(10);
      const float moved = fighter->getPositionX() - before;
      if (c.walks)
        EXPECT_GT(moved, 0.02f * kW);
      else
        EXPECT_NEAR(moved, 0, 0.5f);
    }
}

// The pause button is for both: either device's touch pauses the fight.
TEST_F(OnlineTurns, EitherDevicePausesTheFight) {
  for (Role mine : kRoles)
    for (Role finger : kRoles) {
      SCOPED_TRACE(std::string("this game is the ") + nameOf(mine) + ", the " + nameOf(finger) +
                   " touches pause");
      startTwoPlayerFight(mine);
      steps(30);
      const eng::Node* menu = _hudEndless->getChildByTag(hud::kMenu);
      ASSERT_NE(menu, nullptr);
      tapNode(finger, *menu->getChildByTag(hud::kPauseButton));
      EXPECT_TRUE(gamePauseEndless);
    }
}

// At the two-player fighter choice player 1 picks first, then player 2,
// then player 1 the difficulty; a key or touch from the other device does
// nothing until it is its player's turn.
TEST_F(OnlineTurns, TheFighterChoiceTakesEachPlayersTurnFromItsOwnDevice) {
  constexpr int kKey2 = 78, kKey4 = 80;  // "darkjon", "ryu"; medium, brutal
  for (Role mine : kRoles)
    for (bool byTouch : {false, true}) {
      SCOPED_TRACE(std::string("this game is the ") + nameOf(mine) +
                   (byTouch ? ", touches" : ", keys"));
      meetAfresh(mine);
      player2[0] = '\0';
      scene_ = ChooseFighter::scene(3);
      eng::Director::get().runWithScene(scene_.get());
      steps(5);
      eng::Node* screen = scene_->getChildren().front().get();
      eng::Node* roster = screen->getChildByTag(ChooseFighter::kRosterMenuTag);
      auto pick = [&](Role from, int key, int button) {
        if (byTouch)
          tapNode(from, *roster->getChildByTag(button));
        else
          tapKey(from, key);
      };
      pick(Role::Guest, kKey4, 1);  // player 1's turn: not the guest's
      EXPECT_FALSE(player1Choosen);
      pick(Role::Host, kKey4, 1);
      EXPECT_TRUE(player1Choosen);
      EXPECT_EQ(chosenCharacter, 1);
      pick(Role::Host, kKey2, 4);  // player 2's turn: not the host's
      EXPECT_FALSE(choosen);
      EXPECT_STREQ(player2, "");
      pick(Role::Guest, kKey2, 4);
      EXPECT_TRUE(choosen);
      EXPECT_STREQ(player2, "darkjon");
      steps(40);                   // the difficulties slide in
      tapKey(Role::Guest, kKey2);  // the difficulty is player 1's to choose
      EXPECT_EQ(chosenDifficulty, 1);
      tapKey(Role::Host, kKey4);
      EXPECT_EQ(chosenDifficulty, 4);
    }
}

}  // namespace
}  // namespace zorvane::online

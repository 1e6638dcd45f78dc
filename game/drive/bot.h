// bot.h: a player that plays (--bot). Between two steps it looks at the world
// and sends the key presses and touches a person would: through the menus
// from the splash into a fight, then in the fight for player 1 (and player 2
// in a two-player game) it walks to an enemy, strikes in reach, jumps away
// when crowded, fires its power when its own rules allow, gives the partners
// orders, takes a save when the services grant one (unless told not to),
// answers the end panels and goes on to the next stage. Its own decisions
// draw on a generator of its own, so the game's random helper sees exactly
// what it would see with a person playing.
//
// Two styles (--bot-style):
//   expert  sees the whole street, acts on every step and throws quick
//           powers whenever its meter allows;
//   human   sees only the screen, acts 150 to 250 ms after it looks, mixes
//           punches, kicks, jumps and powers and now and then gets it wrong.
//
// After each fight it prints one line to standard output:
//   bot-result {"stage":1,"difficulty":1,"mode":2,"style":"human","outcome":"cleared",...}
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/random.h"
#include "engine/input/key_codes.h"
#include "game/drive/bot_orders.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace zorvane {

class EndlessFightScene;

// Presses of one fighter's action keys in a fight.
struct BotPresses {
  int punch = 0, kick = 0, jump = 0, power = 0;
};

// What one fight came to, as the bot saw it.
struct BotFightResult {
  int stage = 0, difficulty = 0, mode = 0;
  std::string style;         // "expert" or "human"
  std::string outcome;       // "cleared", "lost" or "unfinished"
  double seconds = 0;        // simulated, from the fight's first step to its end
  double clearSeconds = -1;  // when the opponent fell (cleared fights), else -1
  // When each level from 2 on began (index 0: level 2; level 7 is the clear).
  std::vector<double> levelSeconds;
  int falls = 0;           // times player 1 fell
  int saves = 0;           // of those, times a save brought player 1 back
  int beaten = 0;          // enemies beaten by player 1's side: its kill count and the partners'
  int partnerDefeats = 0;  // of those, credited to partners (their hitsLanded)
  int level = 0;           // level reached
  // Health lost, in health points (each fighter and enemy has 100).
  double player1Taken = 0;         // by player 1
  double teamTaken = 0;            // by the partners or player 2
  double enemiesTaken = 0;         // by the bandits, cops and the opponent
  double healthAtClear = -1;       // player 1's health when the opponent fell, else -1
  double opponentHealthLeft = -1;  // at a loss with the opponent on the street, else -1
  BotPresses player1, player2;
};

// The one-line JSON form printed after each fight.
std::string formatBotResult(const BotFightResult& result);

// "expert" or "human" (the names --bot-style takes).
std::string_view botStyleName(BotStyle style);

class Bot {
 public:
  // `fights`: end the run after that many fights have ended (0: play on).
  Bot(BotOrders orders, int fights, uint64_t seed);

  // Reads the state the last step left and queues this step's input.
  void betweenSteps();
  // The run ends: reports a fight still under way.
  void finish();
  const std::vector<BotFightResult>& results() const { return results_; }

 private:
  // The keys one fighter is steered with.
  struct Pad {
    eng::KeyCode left, right, up, down, punch, kick, jump, power;
  };
  // What a pilot does next: the walk key to hold (None: stand) and one action key to tap.
  struct Plan {
    eng::KeyCode walk = eng::KeyCode::None;
    eng::KeyCode press = eng::KeyCode::None;
  };
  struct Pilot {
    Pad pad;
    eng::KeyCode held = eng::KeyCode::None;  // walk key down
    uint64_t nextAction = 0;                 // step before which no strike is sent
    eng::Vec2 at;                            // where the fighter stood after the last step
    uint64_t stillSteps = 0;                 // steps it has not moved
    // A held walk that stopped moving the fighter: another direction for a while.
    uint64_t escapeUntil = 0;
    eng::KeyCode escapeKey = eng::KeyCode::None;
    int escapes = 0;  // escapes tried in a row; picks the next direction
    // The human style: plans made when it looked, each carried out a reaction
    // time later, oldest first; and when it looks next.
    struct Pending {
      Plan plan;
      uint64_t at = 0;
    };
    std::array<Pending, 4> pending{};
    size_t pendingCount = 0;
    uint64_t nextLook = 0;
    BotPresses presses;
  };
  // What a pilot sees of its nearest enemy.
  struct Look {
    eng::Node* target = nullptr;
    float dx = 0, dy = 0;
    int crowd = 0;  // enemies within a strike of it
    float reach = 0, lane = 0, width = 0;
    bool inFront = false, idle = false, canPower = false, fullPower = false;
  };

  void driveMenus(const std::string& scene);
  void driveFight(EndlessFightScene& fight);
  void watchFight(EndlessFightScene& fight);
  void tallyDamage(EndlessFightScene& fight);
  void endFight(const char* outcome);
  bool answerPanels();
  void steer(Pilot& pilot, eng::Node* fighter, bool isPlayer1);
  Look look(eng::Node* fighter, bool isPlayer1) const;
  Pad padFor(const Pilot& pilot) const;
  Plan planExpert(Pilot& pilot, const Look& seen, const Pad& pad);
  Plan planHuman(const Look& seen, const Pad& pad);
  Plan escape(Pilot& pilot, const Pad& pad, const Plan& plan);
  void carryOut(Pilot& pilot, const Plan& plan);
  float meterOf(eng::Node* fighter, bool isPlayer1) const;
  bool isIdle(eng::Node* fighter, bool isPlayer1) const;
  void giveOrder(EndlessFightScene& fight, eng::Node* fighter);
  void hold(Pilot& pilot, eng::KeyCode key);
  bool tap(eng::KeyCode key);  // false while the key is still down from the last tap
  void touch(float fx, float fy);
  void releaseTaps();
  void releaseAll();

  BotOrders orders_;
  int fightsToPlay_;
  eng::Random random_;  // the bot's own choices
  uint64_t step_ = 0;
  std::vector<std::pair<eng::KeyCode, uint64_t>> taps_;  // keys down, released at that step
  // Menus: the scene the bot last acted in and when it may act again.
  const eng::Scene* menuScene_ = nullptr;
  int menuPresses_ = 0;
  uint64_t menuWait_ = 0;
  // The fight under way.
  const EndlessFightScene* fight_ = nullptr;
  uint64_t fightStart_ = 0;
  bool fightOver_ = false;
  bool player1Down_ = false;
  bool saveAsked_ = false;  // the open save-me offer was answered with "save"
  int lastLevel_ = 0;
  uint64_t nextOrder_ = 0;
  uint64_t nextPanelKey_ = 0;
  // Health seen after the last step, to count what each step took.
  float player1Health_ = 0;
  std::array<float, 7> slotHealth_{};
  std::array<const void*, 7> slotRecord_{};
  std::vector<std::pair<const eng::Node*, float>> runnerHealth_, runnerSeen_;
  BotFightResult current_;
  std::vector<BotFightResult> results_;
  Pilot one_, two_;
};

}  // namespace zorvane

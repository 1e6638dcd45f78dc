// bot.h: a player that plays (--bot). Between two steps it looks at the world
// and sends the key presses and touches a person would: through the menus
// from the splash into a fight, then in the fight for player 1 (and player 2
// in a two-player game) it walks to the nearest enemy, strikes in reach,
// jumps away when crowded, fires its power when the meter allows, gives the
// partners orders, answers the save-me offer and the end panels and goes on
// to the next stage. Its own decisions draw on a generator of its own, so the
// game's random helper sees exactly what it would see with a person playing.
//
// After each fight it prints one line to standard output:
//   bot-result {"stage":1,"difficulty":1,"mode":2,"outcome":"cleared",...}
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/random.h"
#include "engine/input/key_codes.h"
#include "game/app/run_options.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace zorvane {

class EndlessFightScene;

// What one fight came to, as the bot saw it.
struct BotFightResult {
  int stage = 0, difficulty = 0, mode = 0;
  std::string outcome;     // "cleared", "lost" or "unfinished"
  double seconds = 0;      // simulated, from the fight's first step to its end
  int falls = 0;           // times player 1 fell
  int beaten = 0;          // enemies beaten by player 1's side: its kill count and the partners'
  int partnerDefeats = 0;  // of those, credited to partners (their hitsLanded)
  int level = 0;           // level reached
};

// The one-line JSON form printed after each fight.
std::string formatBotResult(const BotFightResult& result);

class Bot {
 public:
  // `fights`: end the run after that many fights have ended (0: play on).
  Bot(const RunOptions& options, int fights, uint64_t seed);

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
  struct Pilot {
    Pad pad;
    std::array<eng::KeyCode, 2> held{eng::KeyCode::None, eng::KeyCode::None};  // x and y keys
    uint64_t nextAction = 0;  // step before which no strike is sent
    eng::Vec2 at;             // where the fighter stood after the last step
    uint64_t stillSteps = 0;  // steps it has not moved
  };

  void driveMenus(const std::string& scene);
  void driveFight(EndlessFightScene& fight);
  void watchFight(EndlessFightScene& fight);
  void endFight(const char* outcome);
  bool answerPanels();
  void steer(Pilot& pilot, eng::Node* fighter, bool isPlayer1);
  float meterOf(eng::Node* fighter, bool isPlayer1) const;
  bool isIdle(eng::Node* fighter, bool isPlayer1) const;
  void giveOrder(EndlessFightScene& fight, eng::Node* fighter);
  void hold(Pilot& pilot, size_t axis, eng::KeyCode key);
  void tap(eng::KeyCode key);
  void touch(float fx, float fy);
  void releaseTaps();
  void releaseAll();

  RunOptions options_;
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
  uint64_t nextOrder_ = 0;
  uint64_t nextPanelKey_ = 0;
  BotFightResult current_;
  std::vector<BotFightResult> results_;
  Pilot one_, two_;
};

}  // namespace zorvane

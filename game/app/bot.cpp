// bot.cpp: the bot's eyes (what the world holds after a step) and hands (key
// presses and touches queued on the input dispatcher, as a keyboard would).
// Menus are driven by the running scene's name, a fight by the positions of
// the fighters and enemies on the fight layer.
#include "game/app/bot.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/progress_bar.h"
#include "engine/physics/physics_body.h"
#include "game/app/game_state.h"
#include "game/app/runner.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {
namespace {

using eng::KeyCode;

constexpr KeyCode letter(char c) {
  return eng::letterKey(c);
}

// Steps a tapped key stays down.
constexpr uint64_t kTapSteps = 3;
// Steps the bot lets a menu screen settle before it presses, and between presses.
constexpr uint64_t kMenuSettleSteps = 90;
constexpr uint64_t kMenuPressSteps = 60;
// Steps between two strikes, two partner orders, two presses on an end panel.
constexpr uint64_t kStrikeSteps = 8;
constexpr uint64_t kOrderSteps = 8 * 60;
constexpr uint64_t kPanelSteps = 120;
// Steps a held walk may leave the fighter where it was before the bot tries another way.
constexpr uint64_t kStuckSteps = 12;
// A fight not over after this long counts as not cleared.
constexpr double kFightBudgetSeconds = 600;
// Meter the power needs (the display layer refuses it below).
constexpr float kPowerMeter = 20;
// Street depth, in fighter heights, within which a power is thrown at an enemy
// (measured: wider lanes throw more often and clear stage 1 Easy most often).
constexpr float kLane = 1.0f;
// Enemies in reach that make an uncharged fighter step back.
constexpr int kCrowd = 2;

// Fighter keys of the selection screen, and its difficulty keys 1 to 4.
KeyCode fighterKey(const std::string& id) {
  if (id == "krio") return eng::digitKey(1);
  if (id == "darkjon") return eng::digitKey(2);
  if (id == "ryuevil") return eng::digitKey(3);
  if (id == "girl") return eng::digitKey(5);
  return eng::digitKey(4);  // "ryu"
}

struct Target {
  eng::Node* node = nullptr;
  float dx = 0, dy = 0;
};

bool isStandingRunner(const eng::Node& n) {
  if (n.getTag() != node::kRunner || !n.getChildByTag(node::kRunnerHealthBar)) return false;
  const auto* body = dynamic_cast<const eng::PhysicsBody*>(n.getPhysicsBody());
  return body && body->isEnabled();
}

bool opponentStanding(const eng::Node& n) {
  return n.getTag() == node::kVillain && dataSet[kOpponentSlot] &&
         dataSet[kOpponentSlot]->health > 0;
}

bool isVisible(const eng::Ref<eng::Layer>& layer) {
  return layer && layer->isVisible();
}

eng::Vec2 visiblePoint(float fx, float fy) {
  const auto& d = eng::Director::get();
  const eng::Vec2 o = d.getVisibleOrigin();
  const eng::Size s = d.getVisibleSize();
  return {o.x + fx * s.width, o.y + fy * s.height};
}

}  // namespace

std::string formatBotResult(const BotFightResult& r) {
  char line[320];
  std::snprintf(line, sizeof line,
                "bot-result {\"stage\":%d,\"difficulty\":%d,\"mode\":%d,\"outcome\":\"%s\","
                "\"seconds\":%.2f,\"falls\":%d,\"beaten\":%d,\"partnerDefeats\":%d,\"level\":%d}",
                r.stage, r.difficulty, r.mode, r.outcome.c_str(), r.seconds, r.falls, r.beaten,
                r.partnerDefeats, r.level);
  return line;
}

Bot::Bot(const RunOptions& options, int fights, uint64_t seed)
    : options_(options), fightsToPlay_(fights), random_(seed ^ 0xb07b07b07ull) {
  one_.pad = {letter('A'), letter('D'), letter('W'), letter('S'),
              letter('V'), letter('B'), letter('N'), KeyCode::Space};
  // The second pad lies turned on the screen: each arrow walks where it points.
  two_.pad = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow,
              letter('P'),        letter('L'),         KeyCode::Period,  letter('K')};
}

void Bot::betweenSteps() {
  auto& director = eng::Director::get();
  step_ = director.getFrame();
  releaseTaps();
  const eng::Scene* scene = director.getRunningScene();
  if (!scene) return;
  if (currentFightLayer && currentFightLayer->getParent() == scene) {
    driveFight(*currentFightLayer);
    return;
  }
  driveMenus(scene->getName());
}

// --- menus ---------------------------------------------------------------------------------

void Bot::driveMenus(const std::string& name) {
  auto& director = eng::Director::get();
  const eng::Scene* scene = director.getRunningScene();
  if (scene != menuScene_) {
    menuScene_ = scene;
    menuPresses_ = 0;
    menuWait_ = step_ + kMenuSettleSteps;
    releaseAll();
  }
  if (step_ < menuWait_ || director.isFading()) return;
  menuWait_ = step_ + kMenuPressSteps;
  const bool twoPlayers = options_.mode == 3;
  if (name == "MenuScene") {
    if (twoPlayers)
      touch(0.5f, 0.63f);  // the two-players button
    else
      tap(KeyCode::Space);
    return;
  }
  if (name == "ChooseFighter") {
    // Player 1's fighter (and player 2's), then the difficulty; a locked
    // fighter changes nothing, so after the picks the bot backs out and
    // comes again with Jon.
    const int picks = twoPlayers ? 2 : 1;
    if (menuPresses_ < picks) {
      const std::string& id =
          options_.team[std::min<size_t>(size_t(menuPresses_), options_.team.size() - 1)];
      tap(fighterKey(id));
    } else if (menuPresses_ == picks) {
      tap(eng::digitKey(std::clamp(options_.difficulty, 1, 4)));
    } else if (menuPresses_ > picks + 2) {
      options_.team = {"ryu"};
      tap(KeyCode::Escape);
    }
    ++menuPresses_;
    return;
  }
  if (name == "ChooseStage") {
    // A locked stage only shows its message: then stage 1, which is always open.
    tap(eng::digitKey(menuPresses_ == 0 ? std::clamp(options_.stage, 1, 7) : 1));
    ++menuPresses_;
  }
}

// --- the fight -----------------------------------------------------------------------------

void Bot::driveFight(EndlessFightScene& fight) {
  watchFight(fight);
  if (answerPanels()) return;
  if (gameOverCheckEndless || gamePauseEndless) return;
  eng::Node* player1 = fight.getChildByTag(node::kPlayer1);
  if (player1) {
    steer(one_, player1, true);
    if (totalPlayersPlaying != 0) giveOrder(fight, player1);
  }
  if (totalPlayersPlaying == 0 && node::isPartner(player2Tag))
    if (eng::Node* player2 = fight.getChildByTag(player2Tag)) steer(two_, player2, false);
}

// Notes a new fight, player 1's falls and the fight's end.
void Bot::watchFight(EndlessFightScene& fight) {
  if (&fight != fight_) {
    if (fight_ && !fightOver_) endFight("unfinished");
    fight_ = &fight;
    fightStart_ = step_;
    fightOver_ = false;
    player1Down_ = false;
    nextOrder_ = step_ + kOrderSteps;
    current_ = BotFightResult{};
    current_.stage = stageNumberEndless;
    current_.difficulty = difficultyLevelEndless;
    current_.mode = totalPlayersPlaying == 0 ? 3 : 2;
    releaseAll();
  }
  const bool down = !fight.getChildByTag(node::kPlayer1) &&
                    fight.getChildByTag(node::kPlayer1Defeated) != nullptr;
  if (down && !player1Down_) ++current_.falls;
  player1Down_ = down;
  if (fightOver_) return;
  const double seconds = double(step_ - fightStart_) * eng::Director::get().getAnimationInterval();
  if (levelValue >= 7)
    endFight("cleared");
  else if (_hudEndless && isVisible(_hudEndless->gameOverLayer))
    endFight("lost");
  else if (seconds >= kFightBudgetSeconds)
    endFight("unfinished");
}

void Bot::endFight(const char* outcome) {
  fightOver_ = true;
  current_.outcome = outcome;
  current_.seconds = double(step_ - fightStart_) * eng::Director::get().getAnimationInterval();
  current_.level = levelValue;
  current_.partnerDefeats = 0;
  for (const auto& record : dataSet)
    if (record && node::isPartner(record->nodeTag)) current_.partnerDefeats += record->hitsLanded;
  current_.beaten =
      (currentFightLayer ? currentFightLayer->killCount : 0) + current_.partnerDefeats;
  results_.push_back(current_);
  std::printf("%s\n", formatBotResult(current_).c_str());
  std::fflush(stdout);
  releaseAll();
  if (fightsToPlay_ > 0 && int(results_.size()) >= fightsToPlay_) requestExit(0);
}

void Bot::finish() {
  step_ = eng::Director::get().getFrame();
  if (fight_ && !fightOver_ && currentFightLayer == fight_) endFight("unfinished");
}

// The save-me offer, the end panels and a pause: true when one was answered.
bool Bot::answerPanels() {
  EndlessGameHud* hud = _hudEndless;
  if (!hud) return false;
  const bool offer = isVisible(hud->saveLayer);
  const bool panel = offer || isVisible(hud->gameOverLayer) || levelValue >= 7 || gamePauseEndless;
  if (!panel) return false;
  if (step_ < nextPanelKey_) return true;
  nextPanelKey_ = step_ + kPanelSteps;
  releaseAll();
  if (offer)
    touch(0.65f, 0.3f);  // "die": a save needs a video this build cannot show
  else if (isVisible(hud->gameOverLayer))
    tap(letter('F'));  // fight back
  else if (levelValue >= 7)
    tap(KeyCode::Space);  // next stage
  else
    tap(KeyCode::Escape);  // resume
  return true;
}

// The power meter of player 1 (the display layer's) or of player 2 (its record).
float Bot::meterOf(eng::Node* fighter, bool isPlayer1) const {
  if (isPlayer1) return _hudEndless ? _hudEndless->fighterPower : 0;
  for (const auto& record : dataSet)
    if (record && record->nodeTag == fighter->getTag()) return record->power;
  return 0;
}

// Walks to the nearest standing enemy, lines up on the street, turns to it
// and strikes; jumps away when crowded; fires the power when it is charged
// and the enemy stands in front.
void Bot::steer(Pilot& pilot, eng::Node* fighter, bool isPlayer1) {
  const float W = eng::Director::get().getVisibleSize().width;
  const eng::Vec2 at = fighter->getPosition();
  const bool moved = std::fabs(at.x - pilot.at.x) + std::fabs(at.y - pilot.at.y) > 0.5f;
  pilot.stillSteps = moved ? 0 : pilot.stillSteps + 1;
  pilot.at = at;
  const eng::Size box = fighter->getBoundingBox().size;
  Target best;
  float bestCost = std::numeric_limits<float>::max();
  int crowd = 0;
  for (const auto& child : currentFightLayer->getChildren()) {
    if (!isStandingRunner(*child) && !opponentStanding(*child)) continue;
    const float dx = child->getPositionX() - at.x, dy = child->getPositionY() - at.y;
    if (std::fabs(dx) < 0.6f * box.width && std::fabs(dy) < 0.3f * box.height) ++crowd;
    const float cost = std::fabs(dx) + 2 * std::fabs(dy);
    if (cost < bestCost) {
      bestCost = cost;
      best = {child.get(), dx, dy};
    }
  }
  Pad pad = pilot.pad;
  // Two players far apart walk the other way round (the pads swap then).
  if (totalPlayersPlaying == 0 && node::isPartner(player2Tag))
    if (eng::Node* p2 = currentFightLayer->getChildByTag(player2Tag);
        p2 && currentFightLayer->getChildByTag(node::kPlayer1) &&
        std::fabs(p2->getPositionX() -
                  currentFightLayer->getChildByTag(node::kPlayer1)->getPositionX()) >= 0.75f * W)
      std::swap(pad.left, pad.right);
  if (!best.node) {
    // The wave is beaten: on along the street to the next; while it still
    // comes in, wait for it here.
    hold(pilot, 0, gameStarted || levelValue >= 6 ? pad.right : KeyCode::None);
    return;
  }
  const float reach = 0.55f * box.width, lane = kLane * box.height;
  const bool inFront = (best.dx < 0) == fighter->isFlippedX();
  const bool idle = isIdle(fighter, isPlayer1);
  const bool charged = meterOf(fighter, isPlayer1) >= kPowerMeter;
  const bool inLane = std::fabs(best.dy) < lane;
  if (!charged) {
    // Strikes charge the meter, in reach or not; crowded, first step back.
    if (crowd >= kCrowd && std::fabs(best.dx) < reach) {
      hold(pilot, 0, best.dx > 0 ? pad.left : pad.right);
      if (pilot.nextAction <= step_ && random_.intRange(0, 3) == 0) {
        tap(pad.jump);
        pilot.nextAction = step_ + kStrikeSteps;
      }
      return;
    }
    hold(pilot, 0, KeyCode::None);
    if (step_ < pilot.nextAction) return;
    pilot.nextAction = step_ + kStrikeSteps;
    tap(inFront && inLane && std::fabs(best.dx) < reach && random_.intRange(0, 3) == 0 ? pad.kick
                                                                                       : pad.punch);
    return;
  }
  // Charged: line up with the enemy, face it, and throw the power, which
  // beats runners at once.
  if (!inLane) {
    hold(pilot, 0, best.dy > 0 ? pad.up : pad.down);
    return;
  }
  if (!inFront) {
    // A step turns the fighter: up faces right and down faces left as well,
    // which serves where the street's end refuses the step along it.
    const KeyCode along = best.dx > 0 ? pad.right : pad.left;
    const KeyCode across = best.dx > 0 ? pad.up : pad.down;
    const bool stuck = pilot.held[0] == along && pilot.stillSteps > kStuckSteps;
    hold(pilot, 0, stuck || pilot.held[0] == across ? across : along);
    return;
  }
  if (std::fabs(best.dx) > 0.7f * W) {
    hold(pilot, 0, best.dx > 0 ? pad.right : pad.left);
    return;
  }
  hold(pilot, 0, KeyCode::None);
  if (!idle || step_ < pilot.nextAction) return;
  pilot.nextAction = step_ + kStrikeSteps;
  tap(pad.power);
}

bool Bot::isIdle(eng::Node* fighter, bool isPlayer1) const {
  if (isPlayer1) return fighterIdleEndless;
  for (const auto& record : dataSet)
    if (record && record->nodeTag == fighter->getTag())
      return !record->punching && !record->kicking && !record->powering && !record->jumping;
  return false;
}

// An order now and then: storm attack against the opponent, help when
// crowded, powers when the meter is full, otherwise follow.
void Bot::giveOrder(EndlessFightScene& fight, eng::Node* fighter) {
  if (step_ < nextOrder_) return;
  nextOrder_ = step_ + kOrderSteps;
  int crowd = 0;
  for (const auto& child : fight.getChildren())
    if (isStandingRunner(*child) && std::fabs(child->getPositionX() - fighter->getPositionX()) <
                                        0.3f * eng::Director::get().getVisibleSize().width)
      ++crowd;
  // Powers beat runners at once, so the partners throw theirs while a wave
  // is on; the opponent answers help, storm and power orders with powers of
  // its own, so against it they only come along.
  int order = 4;  // use powers
  if (levelValue >= 6)
    order = 2;  // follow me
  else if (crowd == 0)
    order = 1;  // come here
  tap(eng::digitKey(order));
}

// --- hands ---------------------------------------------------------------------------------

void Bot::hold(Pilot& pilot, size_t axis, KeyCode key) {
  if (pilot.held[axis] == key) return;
  auto& input = eng::InputDispatcher::get();
  if (pilot.held[axis] != KeyCode::None) input.queueKey(pilot.held[axis], false);
  pilot.held[axis] = key;
  if (key != KeyCode::None) input.queueKey(key, true);
}

void Bot::tap(KeyCode key) {
  for (const auto& [down, until] : taps_)
    if (down == key) return;  // still down from the last tap
  eng::InputDispatcher::get().queueKey(key, true);
  taps_.emplace_back(key, step_ + kTapSteps);
}

void Bot::touch(float fx, float fy) {
  auto& input = eng::InputDispatcher::get();
  const eng::Vec2 at = visiblePoint(fx, fy);
  constexpr int64_t kBotFinger = 77;
  input.queueTouch(eng::TouchPhase::Began, kBotFinger, at);
  input.queueTouch(eng::TouchPhase::Ended, kBotFinger, at);
}

void Bot::releaseTaps() {
  auto& input = eng::InputDispatcher::get();
  std::erase_if(taps_, [&](const auto& t) {
    if (t.second > step_) return false;
    input.queueKey(t.first, false);
    return true;
  });
}

void Bot::releaseAll() {
  for (Pilot* p : {&one_, &two_})
    for (size_t axis = 0; axis < p->held.size(); ++axis) hold(*p, axis, KeyCode::None);
}

}  // namespace zorvane

// bot.cpp: the bot's eyes (what the world holds after a step) and hands (key
// presses and touches queued on the input dispatcher, as a keyboard would).
// Menus are driven by the running scene's name, a fight by the positions of
// the fighters and enemies on the fight layer.
#include "game/drive/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/input/input_dispatcher.h"
#include "engine/media/progress_bar.h"
#include "game/combat/tags.h"
#include "game/drive/bot_sight.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/state/game_state.h"
#include "game/state/run_end.h"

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
// Steps between two partner orders, two presses on an end panel.
constexpr uint64_t kOrderSteps = 8 * 60;
constexpr uint64_t kPanelSteps = 120;
// A fight not over after this long counts as not cleared.
constexpr double kFightBudgetSeconds = 600;

// Fighter keys of the selection screen, and its difficulty keys 1 to 4.
KeyCode fighterKey(const std::string& id) {
  if (id == "krio") return eng::digitKey(1);
  if (id == "darkjon") return eng::digitKey(2);
  if (id == "ryuevil") return eng::digitKey(3);
  if (id == "girl") return eng::digitKey(5);
  return eng::digitKey(4);  // "ryu"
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

using Json = nlohmann::ordered_json;

Json pressesJson(const BotPresses& p) {
  return Json{{"punch", p.punch}, {"kick", p.kick}, {"jump", p.jump}, {"power", p.power}};
}

// Seconds to the hundredth, as printed.
double hundredths(double seconds) {
  return std::round(seconds * 100) / 100;
}

// -1 stands for "none": null in the line.
Json orNull(double value) {
  return value < 0 ? Json(nullptr) : Json(hundredths(value));
}

double secondsSince(uint64_t start, uint64_t step) {
  return double(step - start) * eng::Director::get().getAnimationInterval();
}

}  // namespace

std::string_view botStyleName(BotStyle style) {
  return style == BotStyle::Human ? "human" : "expert";
}

std::string formatBotResult(const BotFightResult& r) {
  Json levels = Json::array();
  for (const double t : r.levelSeconds) levels.push_back(hundredths(t));
  const Json line = {{"stage", r.stage},
                     {"difficulty", r.difficulty},
                     {"mode", r.mode},
                     {"style", r.style},
                     {"outcome", r.outcome},
                     {"seconds", hundredths(r.seconds)},
                     {"clearSeconds", orNull(r.clearSeconds)},
                     {"levelSeconds", levels},
                     {"falls", r.falls},
                     {"saves", r.saves},
                     {"beaten", r.beaten},
                     {"partnerDefeats", r.partnerDefeats},
                     {"level", r.level},
                     {"player1Taken", hundredths(r.player1Taken)},
                     {"teamTaken", hundredths(r.teamTaken)},
                     {"enemiesTaken", hundredths(r.enemiesTaken)},
                     {"healthAtClear", orNull(r.healthAtClear)},
                     {"opponentHealthLeft", orNull(r.opponentHealthLeft)},
                     {"player1", pressesJson(r.player1)},
                     {"player2", pressesJson(r.player2)}};
  return "bot-result " + line.dump();
}

Bot::Bot(BotOrders orders, int fights, uint64_t seed)
    : orders_(std::move(orders)), fightsToPlay_(fights), random_(seed ^ 0xb07b07b07ull) {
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
  // A fight whose layer is gone is over for the bot now: the next fight's
  // layer may be built at the same address, which must not pass for it.
  if (fight_ && currentFightLayer != fight_) {
    if (!fightOver_) endFight("unfinished");
    fight_ = nullptr;
  }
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
  const bool twoPlayers = orders_.mode == 3;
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
          orders_.team[std::min<size_t>(size_t(menuPresses_), orders_.team.size() - 1)];
      tap(fighterKey(id));
    } else if (menuPresses_ == picks) {
      tap(eng::digitKey(std::clamp(orders_.difficulty, 1, 4)));
    } else if (menuPresses_ > picks + 2) {
      orders_.team = {"ryu"};
      tap(KeyCode::Escape);
    }
    ++menuPresses_;
    return;
  }
  if (name == "ChooseStage") {
    // A locked stage only shows its message: then stage 1, which is always open.
    tap(eng::digitKey(menuPresses_ == 0 ? std::clamp(orders_.stage, 1, 7) : 1));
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

// Notes a new fight, player 1's falls and saves, the level crossings, the
// opponent's fall and the fight's end.
void Bot::watchFight(EndlessFightScene& fight) {
  if (&fight != fight_) {
    if (fight_ && !fightOver_) endFight("unfinished");
    fight_ = &fight;
    fightStart_ = step_;
    fightOver_ = false;
    player1Down_ = saveAsked_ = false;
    lastLevel_ = levelValue;
    nextOrder_ = step_ + kOrderSteps;
    current_ = BotFightResult{};
    current_.stage = stageNumberEndless;
    current_.difficulty = difficultyLevelEndless;
    current_.mode = totalPlayersPlaying == 0 ? 3 : 2;
    current_.style = botStyleName(orders_.style);
    player1Health_ = _hudEndless ? _hudEndless->fighterHealth : 0;
    slotRecord_.fill(nullptr);
    runnerHealth_.clear();
    one_.presses = two_.presses = {};
    releaseAll();
  }
  const bool down = !fight.getChildByTag(node::kPlayer1) &&
                    fight.getChildByTag(node::kPlayer1Defeated) != nullptr;
  if (fightOver_) return;
  if (down && !player1Down_) ++current_.falls;
  if (!down && player1Down_) ++current_.saves;  // back on the street after a fall
  player1Down_ = down;
  tallyDamage(fight);
  const double seconds = secondsSince(fightStart_, step_);
  for (; lastLevel_ < levelValue; ++lastLevel_) current_.levelSeconds.push_back(seconds);
  const DataSet* opponent = dataSet[kOpponentSlot].get();
  if (levelValue == 6 && current_.clearSeconds < 0 && opponent && opponent->health <= 0 &&
      fight.getChildByTag(node::kVillain) == nullptr) {
    current_.clearSeconds = seconds;
    current_.healthAtClear = _hudEndless ? _hudEndless->fighterHealth : 0;
  }
  // The level check goes on after a loss, so the game-over panel decides first.
  if (_hudEndless && isVisible(_hudEndless->gameOverLayer))
    endFight("lost");
  else if (levelValue >= 7)
    endFight("cleared");
  else if (seconds >= kFightBudgetSeconds)
    endFight("unfinished");
}

// Health each side lost in the last step: player 1's bar, the partners' (or
// player 2's) records, the opponent's record and each bandit's and cop's bar;
// a runner that stops standing is counted with the health it had left.
void Bot::tallyDamage(EndlessFightScene& fight) {
  if (_hudEndless) {
    const float health = std::clamp(_hudEndless->fighterHealth, 0.0f, 100.0f);
    current_.player1Taken += std::max(0.0f, player1Health_ - health);
    player1Health_ = health;
  }
  for (size_t slot = 0; slot < dataSet.size() && slot < slotHealth_.size(); ++slot) {
    const DataSet* record = dataSet[slot].get();
    if (!record || (slot != kOpponentSlot && !node::isPartner(record->nodeTag))) continue;
    const float health = std::clamp(record->health, 0.0f, 100.0f);
    if (slotRecord_[slot] == record) {
      const float lost = std::max(0.0f, slotHealth_[slot] - health);
      (slot == kOpponentSlot ? current_.enemiesTaken : current_.teamTaken) += lost;
    }
    slotRecord_[slot] = record;
    slotHealth_[slot] = health;
  }
  runnerSeen_.clear();
  for (const auto& child : fight.getChildren()) {
    if (!isStandingRunner(*child)) continue;
    const auto* bar =
        dynamic_cast<const eng::ProgressBar*>(child->getChildByTag(node::kRunnerHealthBar));
    if (bar) runnerSeen_.emplace_back(child.get(), std::max(0.0f, bar->getPercentage()));
  }
  for (const auto& [runner, health] : runnerHealth_) {
    const auto now = std::find_if(runnerSeen_.begin(), runnerSeen_.end(),
                                  [r = runner](const auto& seen) { return seen.first == r; });
    current_.enemiesTaken += std::max(0.0f, health - (now == runnerSeen_.end() ? 0 : now->second));
  }
  std::swap(runnerHealth_, runnerSeen_);
}

void Bot::endFight(const char* outcome) {
  fightOver_ = true;
  current_.outcome = outcome;
  current_.seconds = secondsSince(fightStart_, step_);
  current_.level = levelValue;
  current_.partnerDefeats = 0;
  for (const auto& record : dataSet)
    if (record && node::isPartner(record->nodeTag)) current_.partnerDefeats += record->hitsLanded;
  current_.beaten =
      (currentFightLayer ? currentFightLayer->killCount : 0) + current_.partnerDefeats;
  const DataSet* opponent = dataSet[kOpponentSlot].get();
  if (current_.outcome == "lost" && levelValue == 6 && opponent)
    current_.opponentHealthLeft = std::max(0.0f, opponent->health);
  current_.player1 = one_.presses;
  current_.player2 = two_.presses;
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
  if (!offer) saveAsked_ = false;
  const bool panel = offer || isVisible(hud->gameOverLayer) || levelValue >= 7 || gamePauseEndless;
  if (!panel) return false;
  if (step_ < nextPanelKey_) return true;
  nextPanelKey_ = step_ + kPanelSteps;
  releaseAll();
  if (offer && orders_.takesSaves && !saveAsked_) {
    touch(0.35f, 0.3f);  // "save": granted, the fight resumes until player 1 is back
    saveAsked_ = true;
  } else if (offer && saveAsked_ && !gamePauseEndless) {
    // The save was granted: the offer closes when player 1 is back.
  } else if (offer) {
    touch(0.65f, 0.3f);  // "die": saves are refused, or used up today
  } else if (isVisible(hud->gameOverLayer)) {
    tap(letter('F'));  // fight back
  } else if (levelValue >= 7) {
    tap(KeyCode::Space);  // next stage
  } else {
    tap(KeyCode::Escape);  // resume
  }
  return true;
}

// The power meter of player 1 (the display layer's) or of player 2 (its record).
float Bot::meterOf(eng::Node* fighter, bool isPlayer1) const {
  if (isPlayer1) return _hudEndless ? _hudEndless->fighterPower : 0;
  for (const auto& record : dataSet)
    if (record && record->nodeTag == fighter->getTag()) return record->power;
  return 0;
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

void Bot::hold(Pilot& pilot, KeyCode key) {
  if (pilot.held == key) return;
  auto& input = eng::InputDispatcher::get();
  if (pilot.held != KeyCode::None) input.queueKey(pilot.held, false);
  pilot.held = key;
  if (key != KeyCode::None) input.queueKey(key, true);
}

bool Bot::tap(KeyCode key) {
  for (const auto& [down, until] : taps_)
    if (down == key) return false;  // still down from the last tap
  eng::InputDispatcher::get().queueKey(key, true);
  taps_.emplace_back(key, step_ + kTapSteps);
  return true;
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
  for (Pilot* p : {&one_, &two_}) {
    hold(*p, KeyCode::None);
    p->pendingCount = 0;
  }
}

}  // namespace zorvane

// player_calls.cpp: what the controls do. Player 1's calls start the fight
// layer's moves on fighter 101 and feed the power meter; the pad listeners
// turn touch events into those calls (arrows on every event, actions on
// release); player 2's listeners drive the second fighter through its
// record while it is the only partner.
// Depends on the fight layer's moves, the game state and the sound engine.
#include <algorithm>
#include <cmath>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"

namespace zorvane {
namespace {

constexpr float kPowerGain = 10;
constexpr float kPowerToThrow = 20;
// Fighters this far apart (in visible widths) walk towards each other whichever arrow is used.
constexpr float kTetherShare = 0.75f;

// The meter's sound after a gain, by the new value; none below 20 or from 100 on.
const char* powerGainSound(float power) {
  if (power < 20 || power >= 100) return nullptr;
  if (power < 40) return "sounds/repo1.mp3";
  if (power < 60) return "sounds/repo2.mp3";
  if (power < 80) return "sounds/repo3.mp3";
  return "sounds/repo4.mp3";
}

bool isReleased(eng::TouchEventType t) {
  return t == eng::TouchEventType::Ended;
}

enum class Tether { AsPressed, Swapped, StandStill };

// How a walk of `mover` goes with `other` on the street: as pressed, swapped
// once they are far apart, or not at all when they share one x.
Tether tetherRule(const eng::Node& mover, const eng::Node* other) {
  if (!other) return Tether::AsPressed;
  const float dx = std::fabs(mover.getPositionX() - other->getPositionX());
  if (dx == 0) return Tether::StandStill;
  return dx >= kTetherShare * hud::screen().W ? Tether::Swapped : Tether::AsPressed;
}

bool isReady(const DataSet& r) {
  return r.ready;
}
bool isFreeToStrike(const DataSet& r) {
  return !r.punching && !r.kicking && !r.powering && !r.jumping;
}

}  // namespace

// --- player 1 -----------------------------------------------------------------------------

eng::Node* EndlessGameHud::fightingPlayer1() const {
  if (gameOverCheckEndless || !currentFightLayer) return nullptr;
  return currentFightLayer->getChildByTag(node::kPlayer1);
}

eng::Node* EndlessGameHud::partnerOnStage() const {
  return currentFightLayer ? currentFightLayer->partnerOnStage() : nullptr;
}

void EndlessGameHud::upCall(eng::Node*) {
  if (eng::Node* f = fightingPlayer1()) currentFightLayer->makeFighterUp(f);
}

void EndlessGameHud::downCall(eng::Node*) {
  if (eng::Node* f = fightingPlayer1()) currentFightLayer->makeFighterDown(f);
}

void EndlessGameHud::walkPlayer1(bool forward) {
  eng::Node* f = fightingPlayer1();
  if (!f || totalPlayersPlaying != 0) return;
  const Tether rule = tetherRule(*f, partnerOnStage());
  if (rule == Tether::StandStill) return;
  if (rule == Tether::Swapped) forward = !forward;
  if (forward)
    currentFightLayer->makeFighterWalk(f);
  else
    currentFightLayer->makeFighterWalkReverse(f);
}

void EndlessGameHud::leftCall(eng::Node*) {
  walkPlayer1(true);
}

void EndlessGameHud::rightCall(eng::Node*) {
  walkPlayer1(false);
}

void EndlessGameHud::jumpCall(eng::Node*) {
  eng::Node* f = fightingPlayer1();
  if (!f) return;
  walkingEndless = false;
  currentFightLayer->makeFighterJump(f);
}

void EndlessGameHud::gainPower() {
  fighterPower += kPowerGain;
  if (const char* sound = powerGainSound(fighterPower))
    eng::SoundEngine::get().playEffect(sound, false, 1, 0, 1);
  fighterPower = std::min(fighterPower, 100.0f);
  if (fighterPowerBar) fighterPowerBar->runAction(eng::ProgressTo::create(0, fighterPower));
}

void EndlessGameHud::punchCall(eng::Node*) {
  eng::Node* f = fightingPlayer1();
  if (!f) return;
  currentFightLayer->makeFighterPunch(f);
  gainPower();
}

// Down held with kick is no kick, but the meter still gains.
void EndlessGameHud::kickCall(eng::Node*) {
  eng::Node* f = fightingPlayer1();
  if (!f) return;
  if (!downEndless) currentFightLayer->makeFighterKick(f);
  gainPower();
}

void EndlessGameHud::powerCall(eng::Node*) {
  eng::Node* f = fightingPlayer1();
  if (!f || fighterPower < kPowerToThrow) return;
  currentFightLayer->makeFighterPower(f, fighterPower);
}

// --- player 1's pad ---------------------------------------------------------------------------

void EndlessGameHud::upPlayer1(eng::Node*, TouchType) {
  upCall(nullptr);
}
void EndlessGameHud::downPlayer1(eng::Node*, TouchType) {
  downCall(nullptr);
}
// The pad's right arrow walks forward (to the right), its left arrow back.
void EndlessGameHud::rightPlayer1(eng::Node*, TouchType) {
  leftCall(nullptr);
}
void EndlessGameHud::leftPlayer1(eng::Node*, TouchType) {
  rightCall(nullptr);
}
void EndlessGameHud::punchPlayer1(eng::Node*, TouchType t) {
  if (isReleased(t)) punchCall(nullptr);
}
void EndlessGameHud::kickPlayer1(eng::Node*, TouchType t) {
  if (isReleased(t)) kickCall(nullptr);
}
void EndlessGameHud::jumpPlayer1(eng::Node*, TouchType t) {
  if (isReleased(t)) jumpCall(nullptr);
}
void EndlessGameHud::powerPlayer1(eng::Node*, TouchType t) {
  if (isReleased(t)) powerCall(nullptr);
}

// --- player 2's pad ---------------------------------------------------------------------------

void EndlessGameHud::forPlayer2Slots(bool (*allowed)(const DataSet&), RecordMove move) {
  if (playerValue != 1 || gameOverCheckEndless) return;
  eng::Node* p = partnerOnStage();
  if (!p) return;
  for (const eng::Ref<DataSet>& slot : dataSet) {
    eng::Ref<DataSet> record = slot;  // the move may not outlive a renewed slot's record
    if (record && record->nodeTag == p->getTag() && allowed(*record))
      (currentFightLayer->*move)(p, record.get());
  }
}

// Walking obeys the same distance rule as player 1, measured to player 1.
void EndlessGameHud::walkPlayer2(bool forward) {
  eng::Node* p = playerValue == 1 && !gameOverCheckEndless ? partnerOnStage() : nullptr;
  if (!p) return;
  const Tether rule = tetherRule(*p, currentFightLayer->getChildByTag(node::kPlayer1));
  if (rule == Tether::StandStill) return;
  if (rule == Tether::Swapped) forward = !forward;
  forPlayer2Slots(isReady, forward ? &EndlessFightScene::makePlayerWalk
                                   : &EndlessFightScene::makePlayerWalkReverse);
}

// The pad is turned, so its down arrow points right on screen and its up arrow left.
void EndlessGameHud::downPlayer2(eng::Node*, TouchType) {
  walkPlayer2(true);
}
void EndlessGameHud::upPlayer2(eng::Node*, TouchType) {
  walkPlayer2(false);
}
void EndlessGameHud::rightPlayer2(eng::Node*, TouchType) {
  forPlayer2Slots(isReady, &EndlessFightScene::makePlayerUp);
}
void EndlessGameHud::leftPlayer2(eng::Node*, TouchType) {
  forPlayer2Slots(isReady, &EndlessFightScene::makePlayerDown);
}
void EndlessGameHud::punchPlayer2(eng::Node*, TouchType t) {
  if (isReleased(t)) forPlayer2Slots(isFreeToStrike, &EndlessFightScene::makePlayerPunch);
}
void EndlessGameHud::kickPlayer2(eng::Node*, TouchType t) {
  if (isReleased(t)) forPlayer2Slots(isFreeToStrike, &EndlessFightScene::makePlayerKick);
}
void EndlessGameHud::jumpPlayer2(eng::Node*, TouchType t) {
  if (isReleased(t)) forPlayer2Slots(isFreeToStrike, &EndlessFightScene::makePlayerJump);
}
void EndlessGameHud::powerPlayer2(eng::Node*, TouchType t) {
  if (isReleased(t)) forPlayer2Slots(isFreeToStrike, &EndlessFightScene::makePlayerPower);
}

}  // namespace zorvane

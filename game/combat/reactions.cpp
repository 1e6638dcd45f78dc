// reactions.cpp: what a hit looks like and how the hit fighter gets back into
// its normal cycle. Player 1's and the record-driven fighters' strike and
// power reactions with their knock-back hops, defeat and revival, the
// runners' strikes with their strike windows, the bandit's power, the
// runners' idles and the count kept when a beaten runner has faded away.
// Depends on move_steps (cached animations, move sequences), the runner flags,
// the display layer (player 1's health bar) and the engine's actions.
#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/animation_cache.h"
#include "engine/physics/physics_body.h"
#include "game/actors/move_steps.h"
#include "game/actors/runner_state.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {

namespace {

eng::PhysicsBody* bodyOf(const eng::Node* node) {
  return node ? dynamic_cast<eng::PhysicsBody*>(node->getPhysicsBody()) : nullptr;
}

void setBodyEnabled(const eng::Node* node, bool on) {
  if (eng::PhysicsBody* body = bodyOf(node)) body->setEnabled(on);
}

// The end of a record fighter's reaction. It holds the record, so a slot
// renewed while the reaction runs cannot leave the callback with a freed record.
moves::NodeCall backToIdle(EndlessFightScene& layer, DataSet* record) {
  eng::Ref<DataSet> held(record);
  return [&layer, held](eng::Node* n) { layer.makePlayerIdleND(n, held.get()); };
}

// After a power hit the brain starts again at once; the opponent then thinks
// every 0.2 s, anyone else every 0.3 s.
void restartBrainLoop(EndlessFightScene& layer, eng::Node& fighter) {
  fighter.stopAllActionsByTag(action::kBrainLoop);
  startBrainLoop(layer, fighter, 0.2);
}

// A power throws the fighter back in a hop away from the side it faces:
// up by `rise` visible heights, then down again, each half over half of `d`,
// travelling `reach` visible widths per half.
void hopBack(eng::Node& fighter, double d, float reach, float rise) {
  const eng::Size vs = eng::Director::get().getVisibleSize();
  const float side = fighter.isFlippedX() ? 1.0f : -1.0f;
  const float dx = side * reach * vs.width;
  const float dy = rise * vs.height;
  fighter.runAction(eng::Sequence::create(
      {eng::MoveBy::create(d * 0.5, {dx, dy}), eng::MoveBy::create(d * 0.5, {dx, -dy})}));
}

void playPainSound(const eng::Node& fighter) {
  eng::SoundEngine::get().playEffect(fighter.getName() == "girl" ? "sounds/girlHit.mp3"
                                                                 : "sounds/pain2.mp3");
}

// A runner strikes: its animation once, and the strike window from half to
// seven tenths of it. The window runs on the strike box rather than on the
// runner: a runner beaten mid-strike has all its own actions stopped, and its
// box must still close.
void runnerStrike(EndlessFightScene& layer, eng::Node* runner, const char* key) {
  if (!runner) return;
  eng::Animation* strike = eng::AnimationCache::get().getAnimation(key);
  if (!strike) return;
  runner->runAction(eng::Animate::create(strike));
  eng::Node* box = runner->getChildByTag(node::kRunnerStrikeBox);
  if (!box) return;
  const double d = strike->getDuration();
  box->runAction(eng::Sequence::create(
      {eng::DelayTime::create(d * 0.5),
       eng::CallFuncN::create([&layer](eng::Node* b) { layer.hitByCop(b->getParent()); }),
       eng::DelayTime::create(d / 5),
       eng::CallFuncN::create([&layer](eng::Node* b) { layer.stopHitByCop(b->getParent()); })}));
}

}  // namespace

// --- player 1 ------------------------------------------------------------------------

void EndlessFightScene::makeFighterGotHit(eng::Node* fighter) {
  // Busy with a move, player 1 shows no reaction; the health loss still counts.
  if (!fighter || !fighterIdleEndless) return;
  eng::Animation* hit = moves::fighterAnimation(*fighter, "kickhit");
  if (!hit) return;
  fighterIdleEndless = false;
  fighterJumpingEndless = false;
  fighter->stopAllActions();
  moves::runMoveSequence(
      *fighter, *hit, moves::sixthOf(hit->getDuration()),
      [this](eng::Node* n) { makeFighterIdle(n); }, eng::kNoTag);
}

void EndlessFightScene::makeFighterPowerHit(eng::Node* fighter) {
  if (!fighter) return;
  eng::Animation* hit = moves::fighterAnimation(*fighter, "powerhit");
  if (!hit) return;
  fighterIdleEndless = false;
  fighter->stopAllActions();
  // The hop ends on the step that returns to idle; started first, it takes
  // its last step before the idle stops every action.
  hopBack(*fighter, hit->getDuration(), 0.15f, 0.10f);
  moves::runMoveSequence(
      *fighter, *hit, 0, [this](eng::Node* n) { makeFighterIdle(n); }, eng::kNoTag);
  playPainSound(*fighter);
}

// --- partners and the opponent -----------------------------------------------------------

void EndlessFightScene::makePlayerGotHit(eng::Node* fighter, DataSet* record) {
  if (!fighter || !record) return;
  eng::Animation* hit = moves::fighterAnimation(*fighter, "kickhit");
  if (!hit) return;
  record->ready = record->jumping = record->powerStarted = false;
  record->gotHit = true;
  // The brain loop keeps running; its requests are refused until the fighter is idle.
  fighter->stopAllActionsByTag(action::kIdleLoop);
  fighter->stopAllActionsByTag(action::kCurrentMove);
  moves::runMoveSequence(*fighter, *hit, moves::sixthOf(hit->getDuration()),
                         backToIdle(*this, record), action::kCurrentMove);
}

void EndlessFightScene::makePlayerPowerHit(eng::Node* fighter, DataSet* record) {
  if (!fighter || !record) return;
  eng::Animation* hit = moves::fighterAnimation(*fighter, "powerhit");
  if (!hit) return;
  const double d = hit->getDuration();
  record->ready = false;
  fighter->stopAllActions();
  moves::runMoveSequence(*fighter, *hit, moves::sixthOf(d), backToIdle(*this, record),
                         action::kCurrentMove);
  hopBack(*fighter, d, 0.05f, 0.05f);
  playPainSound(*fighter);
  restartBrainLoop(*this, *fighter);
}

// --- defeat and revival ------------------------------------------------------------------

void EndlessFightScene::makeFighterLost(eng::Node* fighter) {
  if (!fighter) return;
  fighter->stopAllActions();
  if (eng::Animation* lost = moves::fighterAnimation(*fighter, "lost"))
    fighter->runAction(eng::RepeatForever::create(eng::Animate::create(lost)));
  // A fallen player 1 keeps its own tag, so the save-me offer can find it
  // again even if a second defeat is reported for it.
  const int tag = fighter->getTag();
  const bool player1 = tag == node::kPlayer1 || tag == node::kPlayer1Defeated;
  fighter->setTag(player1 ? node::kPlayer1Defeated : node::kOtherDefeated);
  setBodyEnabled(fighter, false);
  updateBots(1);
}

void EndlessFightScene::makeFighterAlive(eng::Node* fighter) {
  if (!fighter) return;
  fighter->stopAllActions();
  fighterIdleEndless = true;
  // A fighter beaten mid-jump or mid-step never reached the end of that
  // move; without this it could never jump again after standing up.
  fighterJumpingEndless = false;
  walkingEndless = false;
  if (eng::Animation* idle = moves::fighterAnimation(*fighter, "idle"))
    fighter->runAction(eng::RepeatForever::create(eng::Animate::create(idle)));
  fighter->setTag(node::kPlayer1);
  setBodyEnabled(fighter, true);
  makeFighterPower(fighter, 1);
  if (_hudEndless) {
    _hudEndless->fighterHealth = 50;
    if (_hudEndless->fighterHealthBar)
      _hudEndless->fighterHealthBar->runAction(eng::ProgressTo::create(0, 50));
    _hudEndless->removeChildByTag(node::kDeadMark);
  }
  updateBots(1);
}

// --- runners ---------------------------------------------------------------------------

void EndlessFightScene::makeBanditHit(eng::Node* runner) {
  runnerStrike(*this, runner, "banditHit");
}

void EndlessFightScene::makeCopHit(eng::Node* runner) {
  runnerStrike(*this, runner, "copHit");
}

void EndlessFightScene::hitByCop(eng::Node* runner) {
  if (!runner) return;
  // A runner whose body is off is being beaten: it lands no more blows.
  if (const eng::PhysicsBody* body = bodyOf(runner); body && !body->isEnabled()) return;
  const eng::Node* target = getChildByTag(stoi(runner->getName().c_str()));
  eng::Node* box = runner->getChildByTag(node::kRunnerStrikeBox);
  if (!target || !box) return;
  const eng::Size content = runner->getContentSize();
  const float halfBox = box->getBoundingBox().size.width / 2;
  const float x = runner->getPositionX();
  if (target->getPositionX() > x)
    box->setPosition(content.width + halfBox, content.height * 0.75f);
  else if (target->getPositionX() < x)
    box->setPosition(-halfBox, content.height * 0.75f);
  setBodyEnabled(box, true);
}

// The window always closes: a box left on after its target went away would
// hurt whoever next walked into a runner that is not striking.
void EndlessFightScene::stopHitByCop(eng::Node* runner) {
  if (runner) setBodyEnabled(runner->getChildByTag(node::kRunnerStrikeBox), false);
}

void EndlessFightScene::makeBanditPower(eng::Node* runner) {
  if (!runner) return;
  eng::Animation* power = eng::AnimationCache::get().getAnimation("banditPower");
  if (!power) return;
  const double d = power->getDuration();
  runner->runAction(eng::Animate::create(power));
  runner->runAction(eng::Sequence::create(
      {eng::DelayTime::create(d / 1.4),
       eng::CallFuncN::create([this](eng::Node* n) { makeBanditPowerThrow(n); }),
       eng::DelayTime::create(d * 0.5),
       eng::CallFuncN::create([this](eng::Node* n) { makeBanditIdle(n); })}));
}

void EndlessFightScene::makeBanditIdle(eng::Node* runner) {
  if (!runner) return;
  if (eng::Animation* idle = eng::AnimationCache::get().getAnimation("banditIdle"))
    runner->runAction(eng::Animate::create(idle));
  setRunnerState(runner, RunnerState::Idle);
}

void EndlessFightScene::makeCopIdle(eng::Node* runner) {
  if (!runner) return;
  if (eng::Animation* idle = eng::AnimationCache::get().getAnimation("copIdle"))
    runner->runAction(eng::Animate::create(idle));
}

// Runs once per runner, when its fade-out ends and just before it is removed;
// the level check reads the defeated count.
void EndlessFightScene::deductCop(eng::Node*) {
  copDeadCountEndless -= 1;
  deductCopCountEndless += 1;
}

}  // namespace zorvane

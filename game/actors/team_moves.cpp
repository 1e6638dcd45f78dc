// team_moves.cpp: the moves of every record-driven fighter (the computer
// opponent, the partners and the second player's fighter). They mirror
// player 1's moves with the fighter's DataSet flags in place of player 1's
// globals, end in makePlayerIdleND, tag their actions so one kind can be
// stopped without the others, and keep the fighter's brain loop going.
// Depends on move_steps (limits and shared action pieces) and the engine's actions.
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/actors/move_steps.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

namespace {

eng::Action* runTagged(eng::Node& node, eng::Ref<eng::Action> action, int tag) {
  action->setTag(tag);
  return node.runAction(std::move(action));
}

}  // namespace

void startBrainLoop(EndlessFightScene& layer, eng::Node& fighter, double villainPeriod) {
  const bool villain = fighter.getTag() == node::kVillain;
  auto think = eng::CallFuncN::create([&layer, villain](eng::Node* n) {
    if (villain)
      layer.computerVillainBrain(n);
    else
      layer.playersBrain(n);
  });
  runTagged(fighter,
            eng::RepeatForever::create(eng::Sequence::create(
                {think, eng::DelayTime::create(villain ? villainPeriod : 0.3)})),
            action::kBrainLoop);
}

namespace {

// A running step shorter than this share of the fighter's width leaves it
// where it was; after this many such steps in a row it counts as stalled.
constexpr float kStalledShare = 0.05f;
constexpr int kStalledRuns = 10;

// The end-of-move callback. It holds the record, so a slot renewed while the
// move runs cannot leave the callback with a freed record.
moves::NodeCall backToIdle(EndlessFightScene& layer, DataSet* record) {
  eng::Ref<DataSet> held(record);
  return [&layer, held](eng::Node* n) { layer.makePlayerIdleND(n, held.get()); };
}

int punchBoxOf(const eng::Node& fighter) {
  return fighter.getTag() == node::kVillain ? node::kVillainPunchBox : node::kPunchBox;
}
int kickBoxOf(const eng::Node& fighter) {
  return fighter.getTag() == node::kVillain ? node::kVillainKickBox : node::kKickBox;
}

// One walking step of a record fighter in `dir`, when its record and the street allow it.
void startRecordStep(EndlessFightScene& layer, eng::Node* fighter, DataSet* record,
                     moves::Step dir) {
  if (!fighter || !record || !record->ready) return;
  eng::Animation* walk = moves::fighterAnimation(*fighter, "walk");
  const moves::Street street = moves::streetNow();
  const moves::Place at = moves::placeOf(*fighter);
  if (!walk || !moves::stepAllowed(dir, street, at)) return;
  const bool turned = moves::turnFor(dir, *fighter);
  record->ready = false;
  record->running = true;
  fighter->stopAllActions();  // the brain too: the next idle starts it again
  moves::runWalkingStep(*fighter, *walk, dir, moves::stepOffset(dir, street, at, turned),
                        backToIdle(layer, record), action::kCurrentMove);
}

// Whether a punch or kick may start.
bool mayStrike(const eng::Node* fighter, const DataSet* record) {
  return !gameOverCheckEndless && fighter && record && record->ready;
}

}  // namespace

void EndlessFightScene::makePlayerIdleND(eng::Node* fighter, DataSet* record) {
  if (gameOverCheckEndless || !fighter || !record || record->ready) return;
  eng::debugLog("Setting fighterIdle true\n");
  record->ready = true;
  record->running = record->powerStarted = record->powering = false;
  record->jumping = record->punching = record->kicking = record->gotHit = false;
  record->onGround = true;  // every move ends standing, a jump included
  fighter->stopAllActions();
  if (eng::Animation* idle = moves::fighterAnimation(*fighter, "idle"))
    runTagged(*fighter, eng::RepeatForever::create(eng::Animate::create(idle)), action::kIdleLoop);
  startBrainLoop(*this, *fighter);
}

void EndlessFightScene::makePlayerWalk(eng::Node* fighter, DataSet* record) {
  startRecordStep(*this, fighter, record, moves::Step::Right);
}

void EndlessFightScene::makePlayerWalkReverse(eng::Node* fighter, DataSet* record) {
  startRecordStep(*this, fighter, record, moves::Step::Left);
}

void EndlessFightScene::makePlayerUp(eng::Node* fighter, DataSet* record) {
  startRecordStep(*this, fighter, record, moves::Step::Up);
}

void EndlessFightScene::makePlayerDown(eng::Node* fighter, DataSet* record) {
  startRecordStep(*this, fighter, record, moves::Step::Down);
}

void EndlessFightScene::makePlayerPunch(eng::Node* fighter, DataSet* record) {
  if (!mayStrike(fighter, record)) return;
  eng::Animation* punch = moves::fighterAnimation(*fighter, "punch");
  if (!punch) return;
  record->ready = false;
  record->punching = true;
  fighter->stopAllActions();
  moves::runMoveSequence(*fighter, *punch, 0, backToIdle(*this, record), action::kCurrentMove);
  moves::playPunchSound(*fighter);
  moves::openStrikeWindow(*fighter, punchBoxOf(*fighter), 1, 0, 0.75f, punch->getDuration());
  // The brain keeps being called during the strike; its requests are refused until idle.
  fighter->stopAllActionsByTag(action::kBrainLoop);
  startBrainLoop(*this, *fighter);
}

void EndlessFightScene::makePlayerKick(eng::Node* fighter, DataSet* record) {
  if (!mayStrike(fighter, record)) return;
  eng::Animation* kick = moves::fighterAnimation(*fighter, "kick");
  if (!kick) return;
  const double d = kick->getDuration();
  record->ready = false;
  record->kicking = true;
  fighter->stopAllActions();
  moves::runMoveSequence(*fighter, *kick, moves::sixthOf(d), backToIdle(*this, record),
                         action::kCurrentMove);
  moves::playKickSound(*fighter);
  moves::addKickTrail(*fighter, moves::Kicker::Record, d + moves::sixthOf(d));
  moves::openStrikeWindow(*fighter, kickBoxOf(*fighter), 2, 2, 0.70f, d);
  fighter->stopAllActionsByTag(action::kBrainLoop);
  startBrainLoop(*this, *fighter);
}

void EndlessFightScene::makePlayerJump(eng::Node* fighter, DataSet* record) {
  if (!mayStrike(fighter, record) || record->jumping) return;
  eng::Animation* jump = moves::fighterAnimation(*fighter, "jump");
  if (!jump) return;
  const double d = jump->getDuration();
  record->jumping = true;
  record->ready = false;
  record->onGround = false;
  fighter->stopAllActions();  // the brain too: the next idle starts it again
  moves::runMoveSequence(*fighter, *jump, moves::sixthOf(d), backToIdle(*this, record),
                         action::kCurrentMove);

  const eng::Size vs = eng::Director::get().getVisibleSize();
  const float distance = vs.width * static_cast<float>(eng::random().intRange(15, 45)) / 100;
  const moves::JumpPlan plan = moves::planJump(moves::streetNow(), moves::placeOf(*fighter),
                                               fighter->isFlippedX(), distance, 0.3f * vs.height);
  runTagged(*fighter, moves::jumpMovement(plan, d), action::kCurrentMove);
  runTagged(*fighter,
            eng::RepeatForever::create(eng::Sequence::create(
                {eng::CallFuncN::create([this](eng::Node* n) { makeStreakEffect(n); }),
                 eng::DelayTime::create(0.3)})),
            action::kCurrentMove);
  moves::playJumpSound();
}

// dirX and dirY name the side the brain found the target on; the step is
// worked out from the two positions, so it always points at the aim.
void EndlessFightScene::makePlayerRun(eng::Node* runner, eng::Node* target, float /*dirX*/,
                                      float /*dirY*/, DataSet* record) {
  if (!runner || !target || !record || !record->ready || record->running) return;
  eng::Animation* walk = moves::fighterAnimation(*runner, "walk");
  if (!walk) return;
  eng::Node* player1 = getChildByTag(node::kPlayer1);
  eng::Node* aim = (comeHere || followMe || helpMe) && player1 ? player1 : target;
  const moves::Place from = moves::placeOf(*runner);
  const moves::Place to = moves::placeOf(*aim);
  // Measured to the aim, so a partner called away from a nearby enemy still
  // makes one stride towards player 1 rather than a leap across the street.
  const float dist = from.pos.distance(to.pos);
  if (dist < 1e-3f) return;  // already there: no direction to step in

  const double d = walk->getDuration();
  record->ready = false;
  record->running = true;
  runner->stopAllActions();
  moves::runMoveSequence(*runner, *walk, moves::sixthOf(d), backToIdle(*this, record),
                         action::kCurrentMove);

  const float stride = from.box.width / dist;
  const float dx =
      ((to.pos.x - 0.5f * to.box.width) - (from.pos.x - 0.5f * from.box.width)) * stride;
  const float dy = (to.pos.y - from.pos.y) * stride;
  const bool slanted = eng::random().intRange(0, 1) == 1;
  const moves::Street street = moves::streetNow();
  eng::Vec2 step = moves::limitRunStep(street, from, {dx, slanted ? dy : 0});
  // Steps the limits leave as nothing time after time mean a target right
  // across the street that no such step can reach: the step across then
  // stops on the limit instead.
  const bool stalled = step.length() < kStalledShare * from.box.width;
  record->stalledRuns = stalled ? record->stalledRuns + 1 : 0;
  if (record->stalledRuns > kStalledRuns)
    step = moves::limitStalledRunStep(street, from, {dx, slanted ? dy : 0});
  runTagged(*runner, eng::MoveBy::create(d, step), action::kCurrentMove);
  startBrainLoop(*this, *runner);
}

}  // namespace zorvane

// moves.cpp: player 1's moves. Each plays one animation from the cache on
// the fighter, with a timed movement beside it when the move travels, and
// ends in makeFighterIdle. Whether a move may start is decided by player 1's
// movement flags alone; a refused move does nothing.
// Depends on move_steps (limits and shared action pieces) and the engine's actions.
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/media/sprite.h"
#include "game/actors/move_steps.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {

namespace {

// The opponent and the partners have records of their own; their idle never
// speaks for player 1, so a partner arriving mid-jump cannot free player 1
// for a second jump in the air.
bool isRecordFighter(const eng::Node& fighter) {
  return fighter.getTag() == node::kVillain || node::isPartner(fighter.getTag());
}

// The idle loop; a record fighter's carries the idle tag, so that a hit
// reaction stopping that tag does not leave it playing under the reaction.
void showIdleLoop(eng::Node& fighter) {
  fighter.stopAllActions();
  eng::Animation* idle = moves::fighterAnimation(fighter, "idle");
  if (!idle) return;
  eng::Ref<eng::Action> loop = eng::RepeatForever::create(eng::Animate::create(idle));
  if (isRecordFighter(fighter)) loop->setTag(action::kIdleLoop);
  fighter.runAction(std::move(loop));
}

}  // namespace

void EndlessFightScene::makeFighterIdle(eng::Node* fighter) {
  if (gameOverCheckEndless || !fighter) return;
  if (isRecordFighter(*fighter)) {
    showIdleLoop(*fighter);
    return;
  }
  const bool keepWalkCycle = walkingEndless && (leftEndless || rightEndless);
  fighterIdleEndless = true;
  walkingEndless = false;
  fighterJumpingEndless = false;
  // Mid-walk the cycle keeps playing until the walking loop starts the next step.
  if (!keepWalkCycle) showIdleLoop(*fighter);
}

namespace {

// One walking step of player 1 in `dir`, when the flags and the street allow it.
void startPlayerStep(EndlessFightScene& layer, eng::Node* fighter, moves::Step dir) {
  if (!fighter || !fighterIdleEndless) return;
  eng::Animation* walk = moves::fighterAnimation(*fighter, "walk");
  const moves::Street street = moves::streetNow();
  const moves::Place at = moves::placeOf(*fighter);
  if (!walk || !moves::stepAllowed(dir, street, at)) return;
  const bool turned = moves::turnFor(dir, *fighter);
  fighterIdleEndless = false;
  walkingEndless = true;
  fighter->stopAllActions();
  moves::runWalkingStep(
      *fighter, *walk, dir, moves::stepOffset(dir, street, at, turned),
      [&layer](eng::Node* n) { layer.makeFighterIdle(n); }, eng::kNoTag);
}

}  // namespace

void EndlessFightScene::makeFighterWalk(eng::Node* fighter) {
  startPlayerStep(*this, fighter, moves::Step::Right);
}

void EndlessFightScene::makeFighterWalkReverse(eng::Node* fighter) {
  startPlayerStep(*this, fighter, moves::Step::Left);
}

void EndlessFightScene::makeFighterUp(eng::Node* fighter) {
  startPlayerStep(*this, fighter, moves::Step::Up);
}

void EndlessFightScene::makeFighterDown(eng::Node* fighter) {
  startPlayerStep(*this, fighter, moves::Step::Down);
}

void EndlessFightScene::makeFighterPunch(eng::Node* fighter) {
  if (!fighter || !fighterIdleEndless) return;
  eng::Animation* punch = moves::fighterAnimation(*fighter, "punch");
  if (!punch) return;
  fighterIdleEndless = false;
  fighter->stopAllActions();
  moves::runMoveSequence(
      *fighter, *punch, 0, [this](eng::Node* n) { makeFighterIdle(n); }, eng::kNoTag);
  moves::playPunchSound(*fighter);
  moves::openStrikeWindow(*fighter, node::kPunchBox, 1, 0, 0.75f, punch->getDuration());
}

void EndlessFightScene::makeFighterKick(eng::Node* fighter) {
  if (!fighter || !fighterIdleEndless) return;
  eng::Animation* kick = moves::fighterAnimation(*fighter, "kick");
  if (!kick) return;
  const double d = kick->getDuration();
  fighterIdleEndless = false;
  fighter->stopAllActions();
  moves::runMoveSequence(
      *fighter, *kick, moves::sixthOf(d), [this](eng::Node* n) { makeFighterIdle(n); },
      eng::kNoTag);
  moves::playKickSound(*fighter);
  moves::addKickTrail(*fighter, moves::Kicker::Player1, d + moves::sixthOf(d));
  moves::openStrikeWindow(*fighter, node::kKickBox, 2, 2, 0.70f, d);
}

void EndlessFightScene::makeFighterJump(eng::Node* fighter) {
  if (!fighter || !fighterIdleEndless || fighterJumpingEndless) return;
  eng::Animation* jump = moves::fighterAnimation(*fighter, "jump");
  if (!jump) return;
  const double d = jump->getDuration();
  fighterJumpingEndless = true;
  fighterIdleEndless = false;
  fighter->stopAllActions();
  moves::runMoveSequence(
      *fighter, *jump, moves::sixthOf(d), [this](eng::Node* n) { makeFighterIdle(n); },
      eng::kNoTag);

  const eng::Size vs = eng::Director::get().getVisibleSize();
  const float distance = vs.width * static_cast<float>(eng::random().intRange(15, 45)) / 100;
  const moves::JumpPlan plan = moves::planJump(moves::streetNow(), moves::placeOf(*fighter),
                                               fighter->isFlippedX(), distance, 0.3f * vs.height);
  fighter->runAction(moves::jumpMovement(plan, d));
  fighter->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::CallFuncN::create([this](eng::Node* n) { makeStreakEffect(n); }),
                             eng::DelayTime::create(0.3)})));
  moves::playJumpSound();
}

void EndlessFightScene::makeStreakEffect(eng::Node* fighter) {
  auto* sprite = dynamic_cast<eng::Sprite*>(fighter);
  if (!sprite) return;
  auto image = eng::Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
  image->setScaleX(sprite->getScaleX());
  image->setScaleY(sprite->getScaleY());
  image->setFlippedX(sprite->isFlippedX());
  image->setFlippedY(sprite->isFlippedY());
  image->setOpacity(sprite->getOpacity());
  image->setPosition(sprite->getPosition());
  image->runAction(eng::Sequence::create({eng::FadeOut::create(0.3), eng::RemoveSelf::create()}));
  addChild(image.get(), 3);
}

}  // namespace zorvane

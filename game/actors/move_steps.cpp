// move_steps.cpp: street limits, step and jump geometry, and the action
// pieces shared by player 1's moves and the record-driven fighters' moves.
// Depends on the engine's actions, animation cache, particles and sound.
#include "game/actors/move_steps.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/animation_cache.h"
#include "engine/media/particle_system.h"
#include "game/fight/endless_fight_scene.h"
#include "game/state/game_state.h"

namespace zorvane::moves {

// The right limit moves out with the level while both left limits stay put. At level 1 with origin
// 0 and a visible width of 1000, right is 1500, stepLeft 80 and reachLeft 50. The values are
// listed in the field order of Street, so reordering its fields would silently swap limits.
Street streetFor(int level, eng::Vec2 origin, eng::Size visible) {
  return {(static_cast<float>(level) + 0.5f) * visible.width + origin.x,
          0.08f * visible.width + origin.x, 0.05f * visible.width + origin.x,
          0.7f * visible.height + origin.y, origin.y};
}

Street streetNow() {
  const auto& d = eng::Director::get();
  return streetFor(levelValue, d.getVisibleOrigin(), d.getVisibleSize());
}

Place placeOf(const eng::Node& fighter) {
  return {fighter.getPosition(), fighter.getBoundingBox().size};
}

// The test uses the edge of the box, half its size from the position, and touching a limit already
// refuses the step. With stepLeft 80 and a box 100 wide, x must be greater than 130.
bool stepAllowed(Step dir, const Street& street, const Place& at) {
  switch (dir) {
    case Step::Right:
      return at.pos.x + 0.5f * at.box.width < street.right;
    case Step::Left:
      return at.pos.x - 0.5f * at.box.width > street.stepLeft;
    case Step::Up:
      return at.pos.y + 0.5f * at.box.height < street.top;
    case Step::Down:
      return at.pos.y - 0.5f * at.box.height > street.bottom;
  }
  return false;
}

// Expects a start that stepAllowed has accepted, which keeps each distance to a limit positive.
// Here the position, not the box edge, is held to the limit, so a step may end with half the box
// past it; stepAllowed then refuses another step that way.
eng::Vec2 stepOffset(Step dir, const Street& street, const Place& at, bool turned) {
  const float bw = at.box.width, bh = at.box.height;
  // For a box 90 wide the stride is 144, or 48 after turning round.
  const float stride = turned ? 1.6f * bw / 3 : 1.6f * bw;
  switch (dir) {
    // A sideways step that would cross a limit ends exactly on it.
    case Step::Right:
      return {std::min(stride, street.right - at.pos.x), 0};
    case Step::Left:
      return {-std::min(stride, at.pos.x - street.reachLeft), 0};
    // Up and down climb by box widths and drift sideways by box heights.
    case Step::Up:
      // The check looks a whole box width ahead although a normal climb is only 0.8 of one. With
      // bw 100, top 420 and y 330, the step climbs 90 to land on the top, not the usual 80, and
      // drifts twice as far sideways.
      if (at.pos.y + bw > street.top) return {0.1f * bh, street.top - at.pos.y};
      return {0.05f * bh, 0.8f * bw};
    case Step::Down:
      if (at.pos.y - bw < street.bottom) return {-0.1f * bh, -(at.pos.y - street.bottom)};
      return {-0.05f * bh, -0.8f * bw};
  }
  return {};
}

bool turnFor(Step dir, eng::Node& fighter) {
  const bool wantLeft = dir == Step::Left || dir == Step::Down;
  // Compared before the flip is set, since afterwards the two would always match. The result feeds
  // stepOffset, so the turn has to come first.
  const bool turned = fighter.isFlippedX() != wantLeft;
  fighter.setFlippedX(wantLeft);
  return turned;
}

// The landing position decides, not the box edge, and landing exactly on the limit still counts as
// an arc. Facing right at x 1400 with right 1500, a distance of 300 would land at 1700, so the
// plan becomes two straight halves covering 100 in total.
JumpPlan planJump(const Street& street, const Place& at, bool facingLeft, float distance,
                  float height) {
  if (!facingLeft) {
    if (at.pos.x + distance <= street.right) return {true, {distance, 0}, height};
    return {false, {street.right - at.pos.x, 0}, height};
  }
  if (at.pos.x - distance >= street.reachLeft) return {true, {-distance, 0}, height};
  return {false, {-(at.pos.x - street.reachLeft), 0}, height};
}

eng::Ref<eng::Action> jumpMovement(const JumpPlan& plan, double duration) {
  if (plan.singleArc) return eng::JumpBy::create(duration, plan.offset, plan.height, 1);
  // The halves rise and fall by the same height, so the jump ends at the y it began from. An
  // offset of 100 and height of 180 give (50, 180), then (50, -180).
  const float half = plan.offset.x / 2;
  return eng::Sequence::create({eng::MoveBy::create(duration / 2, {half, plan.height}),
                                eng::MoveBy::create(duration / 2, {half, -plan.height})});
}

eng::Vec2 limitRunStep(const Street& street, const Place& at, eng::Vec2 step) {
  const float y = at.pos.y + step.y;
  // Only movement further outwards is dropped, and each axis is judged alone. With top 420, a
  // fighter at 410 stepping +20 stays at 410, while one at 450 stepping -10 keeps its step
  // although 440 is still above the top.
  if ((y > street.top && step.y > 0) || (y < street.bottom && step.y < 0)) step.y = 0;
  const float x = at.pos.x + step.x;
  if ((x > street.right && step.x > 0) || (x < street.reachLeft && step.x < 0)) step.x = 0;
  return step;
}

eng::Vec2 limitStalledRunStep(const Street& street, const Place& at, eng::Vec2 step) {
  const float y = at.pos.y + step.y;
  // From 410 with top 420, a step of +20 becomes +10 and ends on the limit, which limitRunStep
  // does not count as past it. The max with 0 stops a fighter already above the top from being
  // pulled down by an upward step.
  if (y > street.top && step.y > 0) step.y = std::max(0.0f, street.top - at.pos.y);
  if (y < street.bottom && step.y < 0) step.y = std::min(0.0f, street.bottom - at.pos.y);
  return limitRunStep(street, at, step);
}

eng::Animation* fighterAnimation(const eng::Node& fighter, const char* word) {
  return eng::AnimationCache::get().getAnimation(fighter.getName() + word);
}

eng::Ref<eng::Animation> reversed(const eng::Animation& animation) {
  // The frames are copied into a new list so that the cached animation keeps its order for
  // everyone else playing it.
  std::vector<eng::Ref<eng::RefCounted>> frames(animation.getFrames().rbegin(),
                                                animation.getFrames().rend());
  return eng::Animation::create(std::move(frames), animation.getDelayPerFrame(),
                                animation.getLoops());
}

namespace {
eng::Action* tagged(eng::Node& node, eng::Ref<eng::Action> action, int tag) {
  action->setTag(tag);
  return node.runAction(std::move(action));
}
}  // namespace

void runWalkingStep(eng::Node& fighter, eng::Animation& walk, Step dir, eng::Vec2 offset,
                    const NodeCall& cycleEnd, int tag) {
  const bool backwards = dir == Step::Left || dir == Step::Down;
  const eng::Ref<eng::Animation> shown =
      backwards ? reversed(walk) : eng::Ref<eng::Animation>(&walk);
  const double d = walk.getDuration();
  // The cycle and the movement run side by side. For a walk of 0.6 s the movement ends at 0.6 and
  // cycleEnd is called at 0.7, then every further 0.7 until something stops the cycle, so cycleEnd
  // must bear repeated calls.
  tagged(fighter,
         eng::RepeatForever::create(
             eng::Sequence::create({eng::Animate::create(shown), eng::DelayTime::create(sixthOf(d)),
                                    eng::CallFuncN::create(cycleEnd)})),
         tag);
  tagged(fighter, eng::MoveBy::create(d, offset), tag);
}

void runMoveSequence(eng::Node& fighter, eng::Animation& animation, double pause,
                     const NodeCall& end, int tag) {
  const eng::Ref<eng::Animation> shown(&animation);
  eng::Ref<eng::Action> seq =
      pause > 0
          ? eng::Ref<eng::Action>(
                eng::Sequence::create({eng::Animate::create(shown), eng::DelayTime::create(pause),
                                       eng::CallFuncN::create(end)}))
          : eng::Ref<eng::Action>(
                eng::Sequence::create({eng::Animate::create(shown), eng::CallFuncN::create(end)}));
  tagged(fighter, std::move(seq), tag);
}

void openStrikeWindow(eng::Node& fighter, int boxTag, float reach, float leftReach,
                      float heightShare, double duration) {
  eng::Node* box = fighter.getChildByTag(boxTag);
  if (!box) return;
  const eng::Size c = fighter.getContentSize();
  const float hbw = box->getBoundingBox().size.width;
  // With a content width of 100 and a box 40 wide, a reach of 1 puts the box at 140 facing right,
  // and a leftReach of 2 puts it at -80 facing left.
  const float x = fighter.isFlippedX() ? -leftReach * hbw : c.width + reach * hbw;
  box->setPosition(x, heightShare * c.height);
  // A window left open by an interrupted move closes now; its pending steps
  // must not open or close this one out of time.
  box->stopAllActions();
  EndlessFightScene::disableNode(box);
  // The timing runs on the box, so stopping the fighter's own actions does not cancel it. A move
  // of 0.5 s opens the window at 0.25 and closes it at 0.5.
  box->runAction(eng::Sequence::create(
      {eng::DelayTime::create(duration / 2),
       eng::CallFuncN::create([](eng::Node* n) { EndlessFightScene::enableNode(n); }),
       eng::DelayTime::create(duration / 2),
       eng::CallFuncN::create([](eng::Node* n) { EndlessFightScene::disableNode(n); })}));
}

namespace {

struct KickTrail {
  std::string_view name;
  const char* rightFile;
  const char* leftFile;
  float scale;                        // x box height / 100
  eng::Vec2 right, left;              // player 1's places, in content sizes
  eng::Vec2 recordRight, recordLeft;  // a record-driven fighter's places
  bool additive;
};

constexpr std::array<KickTrail, 3> kTrails = {{
    {"ryuevil",
     "newPowerParticles/redKickRight.plist",
     "newPowerParticles/redKickLeft.plist",
     0.4f,
     {0.6f, 0.25f},
     {0.6f, 0.25f},
     {0.6f, 0.25f},
     {0.6f, 0.25f},
     false},
    {"krio",
     "newPowerParticles/krioKickRight.plist",
     "newPowerParticles/krioKickLeft.plist",
     1.0f,
     {1.2f, 0.6f},
     {-0.2f, 0.6f},
     {1.1f, 0.6f},
     {-0.1f, 0.6f},
     true},
    {"ryu",
     "newPowerParticles/krioKickRight.plist",
     "newPowerParticles/krioKickLeft.plist",
     0.5f,
     {1.6f, 0.6f},
     {-0.4f, 0.6f},
     {1.1f, 0.6f},
     {-0.1f, 0.6f},
     true},
}};

}  // namespace

void addKickTrail(eng::Node& fighter, Kicker kicker, double kickLength) {
  // Names must match in full, so "ryuevil" never picks the "ryu" row, whatever the order of the
  // table.
  const auto row = std::find_if(kTrails.begin(), kTrails.end(),
                                [&](const KickTrail& t) { return t.name == fighter.getName(); });
  if (row == kTrails.end()) return;
  const bool left = fighter.isFlippedX();
  auto trail = eng::ParticleSystem::create(left ? row->leftFile : row->rightFile);
  trail->setScale(fighter.getBoundingBox().size.height * row->scale / 100);
  const bool rec = kicker == Kicker::Record;
  const eng::Vec2 share =
      left ? (rec ? row->recordLeft : row->left) : (rec ? row->recordRight : row->right);
  const eng::Size c = fighter.getContentSize();
  trail->setPosition(share.x * c.width, share.y * c.height);
  trail->setPositionType(eng::ParticlePositionType::Grouped);
  if (!row->additive) trail->setBlendAdditive(false);
  // Each kick adds a trail; it leaves once spent so repeated kicks do not pile emitters up.
  trail->setAutoRemoveOnFinish(true);
  // A negative duration marks an endless emitter, which would never finish and so never be removed
  // on its own. Stopping it ends the emission; the particles already out live on, and then the
  // removal applies.
  if (trail->getDefinition().duration < 0)
    trail->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kickLength), eng::CallFuncN::create([](eng::Node* n) {
           static_cast<eng::ParticleSystem*>(n)->stopSystem();
         })}));
  fighter.addChild(trail.get(), 5);
}

namespace {
void playEffect(const char* path) {
  eng::SoundEngine::get().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}
}  // namespace

void playPunchSound(const eng::Node& fighter) {
  playEffect(fighter.getName() == "girl" ? "sounds/girlPunch.mp3" : "sounds/punch1.mp3");
}

void playKickSound(const eng::Node& fighter) {
  playEffect(fighter.getName() == "girl" ? "sounds/girlKick.mp3" : "sounds/kick1.mp3");
}

void playJumpSound() {
  playEffect("sounds/groundrecover.wav");
}

}  // namespace zorvane::moves

// runners.cpp: bandits and cops. A timer spawns them ahead of (and later also
// behind) the player until the level's quota is out; each one then thinks on
// its own through a repeating brain action: strike or stand when in reach,
// otherwise step towards the fighter it chases, and a bandit now and then
// throws a dark power ball. Their strikes, idles and power animations live
// with the hit reactions; hits on them are resolved by the contact handler.
// Depends on runner_state.h (flags and kind), move_steps.h (positions and
// boxes), the tag table and the engine's sprites, bars, particles and bodies.
#include <algorithm>
#include <array>
#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/media/animation_cache.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "engine/media/texture_cache.h"
#include "engine/physics/physics_body.h"
#include "game/actors/move_steps.h"
#include "game/actors/runner_state.h"
#include "game/combat/body_masks.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

// What tells a cop from a bandit on screen. Shadow and bar places are shares
// of the runner's content size; the shadow's height share is of its own height.
struct RunnerLook {
  const char* picture;
  float heightShare;  // scale = visible height x share / 100
  int shadowTag;
  eng::Vec2 shadowAt;  // x: share of content width, y: multiple of the shadow's height
  eng::Vec2 barAt;     // shares of content width and height
  const char* run;
};

constexpr RunnerLook kCopLook = {"images/cops/cop.png", 0.08f,        node::kCopShadow,
                                 {0.5f, -1.0f / 3},     {0.5f, 1.1f}, "copRun"};
constexpr RunnerLook kBanditLook = {
    "images/cops/bandit.png", 0.29f, node::kBanditShadow, {0.8f, 3.5f}, {0.7f, 1.25f}, "banditRun"};
// Brain calls (half a run animation apart) a runner above the street's top
// may find its target in reach before it steps down instead, and before it
// steps down beside the target rather than straight at it.
constexpr int kCallsInReachAboveTheStreet = 20;
constexpr int kCallsBeforeSteppingBeside = 40;
constexpr const char* kRunnerShadow = "images/backscape/shadow.png";
constexpr const char* kRunnerHealthBar = "images/healthbar.png";
constexpr const char* kRunnerStrikeBox = "images/menu/wait.png";

// Used when the run animation is missing from the cache, so a brain never
// repeats without a pause.
constexpr double kFallbackRunDuration = 0.8;

double runDuration(const char* key) {
  const eng::Animation* run = eng::AnimationCache::get().getAnimation(key);
  return run ? run->getDuration() : kFallbackRunDuration;
}

void addRunnerBody(eng::Node& runner) {
  const eng::Size box = runner.getBoundingBox().size;
  eng::PhysicsMaterial material;
  material.restitution = 0;
  auto body = eng::PhysicsBody::createBox({box.width * 0.7f, box.height * 0.8f}, material);
  if (!body) return;
  body->setDynamic(true);
  body->setRotationEnable(false);
  body->setGravityEnable(false);
  body->setMass(0.1f);
  body->setTag(body::kRunner);
  applyBodyMasks(*body, BodyKind::Runner);
  runner.setPhysicsBody(body.get());
}

void addShadow(eng::Node& runner, const RunnerLook& look) {
  const eng::Size c = runner.getContentSize();
  auto shadow = eng::Sprite::create(kRunnerShadow);
  EndlessFightScene::resizeSprite(shadow.get(), c.width, c.height * 0.05f);
  const float s = shadow->getBoundingBox().size.height;
  shadow->setPosition(c.width * look.shadowAt.x, s * look.shadowAt.y);
  runner.addChild(shadow.get(), -1, look.shadowTag);
}

void addHealthBar(eng::Node& runner, const RunnerLook& look) {
  const eng::Size c = runner.getContentSize();
  auto bar = eng::ProgressBar::create(eng::Sprite::create(kRunnerHealthBar).get());
  bar->setPercentage(100);
  bar->setMidpoint({1, 0});  // shrinks towards the right end as health falls
  bar->setBarChangeRate({1, 0});
  EndlessFightScene::resizeSprite(bar.get(), c.width * 0.5f, c.height * 0.05f);
  bar->setPosition(c.width * look.barAt.x, c.height * look.barAt.y);
  runner.addChild(bar.get(), 4, node::kRunnerHealthBar);
}

// Hidden until a strike opens its window; its body is switched on and off by
// the strike sequence.
void addStrikeBox(eng::Node& runner) {
  const eng::Size c = runner.getContentSize();
  auto box = eng::Sprite::create(kRunnerStrikeBox);
  EndlessFightScene::resizeSprite(box.get(), c.width * 0.4f, c.width * 0.4f);
  const float onScreen = c.width * 0.4f * runner.getScaleX();
  if (auto body = eng::PhysicsBody::createBox({onScreen, onScreen})) {
    body->setMass(100);
    body->setDynamic(true);
    body->setGravityEnable(false);
    body->setEnabled(false);
    body->setTag(body::kRunnerStrikeBox);
    applyBodyMasks(*body, BodyKind::RunnerStrikeBox);
    box->setPhysicsBody(body.get());
  }
  box->setVisible(false);
  box->setPosition(c.width, c.height * 0.75f);
  runner.addChild(box.get(), 0, node::kRunnerStrikeBox);
}

eng::Ref<RunnerSprite> buildRunner(const RunnerLook& look) {
  auto runner = eng::makeRef<RunnerSprite>();
  runner->setTexture(eng::TextureCache::get().addImage(look.picture).get());
  runner->setScale(visibleSize().height * look.heightShare / 100);
  runner->setTag(node::kRunner);
  addRunnerBody(*runner);
  addShadow(*runner, look);
  addHealthBar(*runner, look);
  addStrikeBox(*runner);
  return runner;
}

// Where a new runner enters: ahead of the player, and from level 4 on half
// the time behind, in fight-layer coordinates.
eng::Vec2 spawnPoint(int level) {
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  const float l = static_cast<float>(level);
  const bool behind = level >= 4 && eng::random().intRange(0, 1) == 1;
  const float x = behind ? eng::random().real(-0.15f * vs.width, -0.5f * vs.width * l)
                         : eng::random().real(1.35f * vs.width * l, 1.45f * vs.width * l);
  const float y = eng::random().real(0.15f * vs.height, 0.85f * vs.height);
  return {o.x + x, o.y + y};
}

// 1 in (N + 1) brain calls out of reach make a bandit throw; 0: never.
int banditPowerOdds(int stage, int level) {
  constexpr std::array<std::array<int, 2>, 7> kOdds = {
      {{0, 20}, {20, 18}, {20, 16}, {20, 13}, {20, 10}, {10, 5}, {10, 5}}};
  if (stage < 1 || stage > 7) return 0;
  return kOdds[static_cast<size_t>(stage - 1)][level >= 3 ? 1 : 0];
}

// The fighter whose tag the runner's name holds, or null.
eng::Node* chasedFighter(const EndlessFightScene& layer, const eng::Node& runner) {
  const int tag = EndlessFightScene::stoi(runner.getName().c_str());
  return tag > 0 ? layer.getChildByTag(tag) : nullptr;
}

// Whether a runner above the street, its target in reach all along, has
// stepped down at it for a while and is still up there: stacked on a fighter
// on the top's edge, its steps straight down press on the fighter's body,
// which holds it up, so it steps down beside the fighter instead.
bool stepsBeside(eng::Node& runner) {
  const RunnerFlags* flags = runnerFlags(&runner);
  return flags && flags->callsInReachAboveTheStreet > kCallsBeforeSteppingBeside;
}

// Where a runner stepping beside its target aims: on the runner's side, its
// box edge to edge with the target's, no higher than the street's top.
// Steps line the runner's left edge up with the aim's, so the aim is the
// target's place moved by one box.
moves::Place besideOf(const moves::Place& runner, const moves::Place& target) {
  moves::Place aim = target;
  aim.pos.x += runner.pos.x < target.pos.x ? -runner.box.width : target.box.width;
  aim.pos.y = std::min(aim.pos.y, moves::streetNow().top);
  return aim;
}

bool inReach(const moves::Place& r, const moves::Place& t) {
  return r.pos.distance(t.pos) <= 0.5f * r.box.width + 0.5f * t.box.width;
}

// Which way a running step goes: dirX +1 or -1, or 0 (no step) when the two
// overlap sideways and the runner's feet are level with the target's lower half.
struct RunChoice {
  float dirX;
  float dirY;
};
RunChoice chooseRun(const moves::Place& r, const moves::Place& t) {
  const float runnerFoot = r.pos.y - 0.5f * r.box.height;
  const bool misfit =
      runnerFoot > t.pos.y - t.box.height / 3 || runnerFoot < t.pos.y - 0.5f * t.box.height;
  const float dirY = t.pos.y - 0.5f * t.box.height > r.pos.y + 0.8f * r.box.height ? 1.0f : -1.0f;
  if (t.pos.x - 0.5f * t.box.width > r.pos.x + 0.5f * r.box.width || misfit) return {1, dirY};
  if (t.pos.x + 0.5f * t.box.width < r.pos.x - 0.5f * r.box.width) return {-1, dirY};
  return {0, dirY};
}

// In reach: stand 3 times in 8, strike 5 times in 8 (never once the game is over).
void actInReach(EndlessFightScene& layer, eng::Node* runner, bool cop) {
  const int k = eng::random().intRange(0, 7);
  if (k <= 2) {
    cop ? layer.makeCopIdle(runner) : layer.makeBanditIdle(runner);
    setRunnerState(runner, RunnerState::Idle);
  } else if (!gameOverCheckEndless) {
    cop ? layer.makeCopHit(runner) : layer.makeBanditHit(runner);
    setRunnerState(runner, RunnerState::Striking);
  }
}

// Out of reach: a bandit may throw; otherwise one running step if the target
// is clear to a side or at another height.
void actOutOfReach(EndlessFightScene& layer, eng::Node* runner, eng::Node* target, bool cop) {
  if (!cop) {
    const int odds = banditPowerOdds(stageNumberEndless, levelValue);
    if (odds > 0 && eng::random().intRange(0, odds) == 0) {
      layer.makeBanditPower(runner);
      setRunnerState(runner, RunnerState::Powering);
      return;
    }
  }
  const RunChoice run = chooseRun(moves::placeOf(*runner), moves::placeOf(*target));
  if (run.dirX == 0 && !stepsBeside(*runner)) return;
  cop ? layer.makeCopRun(runner, target, run.dirX, run.dirY)
      : layer.makeBanditRun(runner, target, run.dirX, run.dirY);
  setRunnerState(runner, RunnerState::Running);
}

void runnerBrain(EndlessFightScene& layer, eng::Node* runner, bool cop) {
  if (!runner) return;
  eng::Node* target = chasedFighter(layer, *runner);
  if (!target) return;
  if (!cop) {
    const RunnerFlags* flags = runnerFlags(runner);
    if (flags && flags->runnerPowering) return;
  }
  // A runner above the street's top (where it may come in) that finds its
  // target in reach call after call strikes the air over its head: the
  // fighter's steps keep to the street and cannot come up to it. After a
  // while it steps down instead, or the two could stand there for ever.
  const moves::Place at = moves::placeOf(*runner);
  const bool reach = inReach(at, moves::placeOf(*target));
  const bool above = at.pos.y > moves::streetNow().top;
  RunnerFlags* flags = runnerFlags(runner);
  int calls = 0;
  if (flags) {
    calls = reach && above ? flags->callsInReachAboveTheStreet + 1 : 0;
    flags->callsInReachAboveTheStreet = calls;
  }
  if (reach && calls <= kCallsInReachAboveTheStreet)
    actInReach(layer, runner, cop);
  else
    actOutOfReach(layer, runner, target, cop);
  // Runner art faces left; flipped it faces right.
  runner->setFlippedX(target->getPositionX() > runner->getPositionX());
}

// One step of the run animation's length towards the target, one runner
// width long; steps overlap, as a new one starts every half animation.
void runStep(eng::Node* runner, eng::Node* target, const char* key) {
  if (!runner || !target) return;
  eng::Animation* run = eng::AnimationCache::get().getAnimation(key);
  if (!run) return;
  const moves::Place from = moves::placeOf(*runner);
  moves::Place to = moves::placeOf(*target);
  if (stepsBeside(*runner)) to = besideOf(from, to);
  const float dist = from.pos.distance(to.pos);
  if (dist < 1e-3f) return;  // standing on the target: no direction to step in
  const float stride = from.box.width / dist;
  const float dx =
      ((to.pos.x - 0.5f * to.box.width) - (from.pos.x - 0.5f * from.box.width)) * stride;
  const float dy = (to.pos.y - from.pos.y) * stride;
  eng::Vec2 step{dx, 0};
  if (eng::random().intRange(0, 5) != 0) {
    const float top = 0.7f * visibleSize().height + visibleOrigin().y;
    // Past the top the step drops by its overshoot instead of climbing.
    step.y = from.pos.y + dy > top ? top - (from.pos.y + dy) : dy;
  }
  runner->runAction(eng::Spawn::create(
      {eng::Animate::create(run), eng::MoveBy::create(run->getDuration(), step)}));
}

// The bandit's ball is an emitter whose content size is zero; its reach is
// taken from the particles it draws.
float emitterWidth(const eng::ParticleSystem& emitter) {
  const float box = emitter.getBoundingBox().size.width;
  return box > 0 ? box : emitter.getDefinition().startSize * emitter.getScaleX();
}

}  // namespace

void EndlessFightScene::prefetchRunners() {
  auto& cache = eng::TextureCache::get();
  for (const char* picture :
       {kCopLook.picture, kBanditLook.picture, kRunnerShadow, kRunnerHealthBar, kRunnerStrikeBox})
    cache.prefetch(picture);
}

void EndlessFightScene::createCop(float) {
  const int quota = levelValue * 8 + stageNumberEndless * 3;
  if (copCountEndless > quota || gameStarted) return;
  if (copCountEndless == quota) gameStarted = true;  // this runner is the level's last

  const bool cop = eng::random().intRange(0, 1) == 0;
  const RunnerLook& look = cop ? kCopLook : kBanditLook;
  const eng::Vec2 at = spawnPoint(levelValue);
  auto runner = buildRunner(look);
  runner->setPosition(at);

  const double pause = runDuration(kCopLook.run) / 2;
  auto brain = eng::RepeatForever::create(eng::Sequence::create(
      {eng::CallFuncN::create([this, cop](eng::Node* n) { cop ? flipCop(n) : flipBandit(n); }),
       eng::DelayTime::create(pause)}));
  runner->runAction(brain);
  runner->setName(std::to_string(node::kPlayer1));
  addChild(runner.get(), 4);
  ++copCountEndless;
  ++copDeadCountEndless;
}

void EndlessFightScene::flipCop(eng::Node* runner) {
  runnerBrain(*this, runner, true);
}

void EndlessFightScene::flipBandit(eng::Node* runner) {
  runnerBrain(*this, runner, false);
}

void EndlessFightScene::makeCopRun(eng::Node* runner, eng::Node* target, float, float) {
  runStep(runner, target, kCopLook.run);
}

void EndlessFightScene::makeBanditRun(eng::Node* runner, eng::Node* target, float, float) {
  runStep(runner, target, kBanditLook.run);
}

void EndlessFightScene::makeBanditPowerThrow(eng::Node* runner) {
  if (!runner) return;
  const eng::Size vs = visibleSize();
  const eng::Vec2 p = runner->getPosition();
  const eng::Size b = runner->getBoundingBox().size;
  const bool facingRight = runner->isFlippedX();
  auto ball = eng::ParticleSystem::create(facingRight ? "newPowerParticles/blackPowerRight.plist"
                                                      : "newPowerParticles/blackPowerLeft.plist");
  const float y = p.y - 0.15f * b.height;
  ball->setPosition(facingRight ? eng::Vec2{p.x, y} : eng::Vec2{p.x + 0.3f * b.width, y});
  ball->runAction(
      eng::Sequence::create({eng::MoveBy::create(5, {(facingRight ? 1.3f : -1.3f) * vs.width, 0}),
                             eng::RemoveSelf::create()}));
  ball->setScale(0.5f * b.height / 100);
  ball->setStartColor(eng::ColorF{1, 1, 0, 1});
  ball->setEndColor(eng::ColorF{1, 1, 0, 1});
  ball->setPositionType(eng::ParticlePositionType::Grouped);
  ball->setTag(node::kRunner);

  if (auto body = eng::PhysicsBody::createCircle(emitterWidth(*ball) / 2)) {
    body->setMass(5);
    body->setTag(body::kEnemyPower);
    body->setGravityEnable(false);
    applyBodyMasks(*body, BodyKind::EnemyPower);
    ball->setPhysicsBody(body.get());
  }
  addChild(ball.get(), 50);
}

}  // namespace zorvane

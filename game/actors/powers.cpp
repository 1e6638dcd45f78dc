// powers.cpp: every fighter's special power. A power is a wind-up (an aura
// and a burst of start particles on the fighter), the power animation, and a
// thrown projectile: a particle emitter with a physics body that crosses the
// street, or for "krio" seven ice balls that each leap away in one arc. A
// power is full when the thrower's meter is at 100 (the throw empties it) and
// quick otherwise (the throw adds 10). Player 1 spends the display layer's
// meter; a record-driven fighter spends its record's `power`.
// Depends on move_steps (animations and move sequences), the engine's
// actions, particles, physics bodies and sound, and the display layer's meter.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/media/particle_system.h"
#include "engine/media/texture_cache.h"
#include "engine/physics/physics_body.h"
#include "game/actors/move_steps.h"
#include "game/combat/body_masks.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {
namespace {

constexpr float kFullPower = 100;
constexpr float kQuickGain = 10;
constexpr double kThrowShare = 0.8;  // the throw leaves at this share of the animation
constexpr double kAuraLife = 1.2;
constexpr float kAuraRate = 6;
constexpr double kStartFade = 0.3;
constexpr double kFlightTime = 2;  // a straight projectile crosses one screen width
constexpr double kArcTime = 1;     // an ice ball's leap
constexpr double kIceFade = 3;     // an ice ball can hit from landing until it has faded

void playEffect(const char* path) {
  eng::SoundEngine::get().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

// The measures every rule below is a share of.
struct Thrower {
  eng::Vec2 pos;      // x, y in the fight layer
  eng::Size box;      // bw, bh
  eng::Size content;  // cw, ch
  eng::Size screen;   // W, H
  bool facingLeft;
};

Thrower measure(const eng::Node& f) {
  return {f.getPosition(), f.getBoundingBox().size, f.getContentSize(),
          eng::Director::get().getVisibleSize(), f.isFlippedX()};
}

// --- wind-up --------------------------------------------------------------------------

struct AuraRow {
  std::string_view id;
  const char* file;
  const char* texture;
  float scale;  // x content height / 100
};

constexpr std::array<AuraRow, 5> kAuras = {{
    {"ryu", "powerParticles/FireJonAura.plist", "powerParticles/FireJonAura.png", 0.6f},
    {"ryuevil", "powerParticles/DonAura.plist", "powerParticles/DonAura.png", 0.6f},
    {"darkjon", "powerParticles/WhiteAura.plist", "powerParticles/WhiteAura.png", 0.8f},
    {"krio", "powerParticles/KrioAura.plist", "powerParticles/KrioAura.png", 0.8f},
    {"girl", "powerParticles/TiaAura.plist", "powerParticles/TiaAura.png", 0.8f},
}};

// Start particles of one kind of power. Positions are shares of the content
// size; a rate of 0 keeps the file's own rate.
struct Burst {
  const char* file;
  float scale;  // x box height / 100
  eng::Vec2 right, left;
  float rate;
};

struct StartRow {
  std::string_view id;
  Burst full, quick;
};

constexpr eng::Vec2 kCentre{0.5f, 0.5f};

constexpr std::array<StartRow, 5> kStarts = {{
    {"ryu",
     {"powerParticles/ryuStartPowerMain.plist", 0.4f, {0, 0.5f}, {1, 0.5f}, 20},
     {"powerParticles/ryuStartPowerMain.plist", 0.3f, kCentre, kCentre, 10}},
    {"ryuevil",
     {"powerParticles/ryuEvilStartPowerMain.plist", 0.5f, {0.4f, 0.5f}, {1, 0.5f}, 15},
     {"powerParticles/ryuEvilStartPowerMain.plist", 0.3f, kCentre, kCentre, 10}},
    {"darkjon",
     {"powerParticles/darkJonStartPowerMain.plist", 1.0f, {0.4f, 0.5f}, {1, 0.5f}, 0},
     {"powerParticles/darkJonStartPowerMain.plist", 0.6f, kCentre, kCentre, 10}},
    {"krio",
     {"powerParticles/magicKrioPower2.plist", 1.6f, kCentre, kCentre, 0},
     {"powerParticles/magicKrioPower1.plist", 1.2f, kCentre, kCentre, 0}},
    {"girl",
     {"powerParticles/tiaStartPowerMain.plist", 0.8f, {0, 0.5f}, {1, 0.5f}, 15},
     {"powerParticles/tiaStartPowerMain.plist", 0.6f, kCentre, kCentre, 10}},
}};

template <typename Row, std::size_t N>
const Row* rowOf(const std::array<Row, N>& table, std::string_view id) {
  for (const Row& row : table)
    if (row.id == id) return &row;
  return nullptr;
}

// The aura behind player 1's fighter, with player 1's aura sounds.
void addWindUpAura(EndlessFightScene& layer, eng::Node& fighter) {
  const AuraRow* row = rowOf(kAuras, fighter.getName());
  if (!row) return;
  const eng::Size c = fighter.getContentSize();
  auto aura = eng::ParticleSystem::create(row->file);
  aura->setPosition(0.5f * c.width, 0.5f * c.height);
  aura->setScale(row->scale * c.height / 100);
  aura->setTexture(eng::TextureCache::get().addImage(row->texture).get());
  aura->setPositionType(eng::ParticlePositionType::Relative);
  aura->setEmissionRate(kAuraRate);
  aura->runAction(
      eng::Sequence::create({eng::CallFunc::create([&layer] { layer.makeFighterAuraEndless(); }),
                             eng::DelayTime::create(kAuraLife), eng::RemoveSelf::create()}));
  fighter.addChild(aura.get(), -1);
}

void addStartBurst(eng::Node& fighter, double duration, bool full) {
  const StartRow* row = rowOf(kStarts, fighter.getName());
  if (!row) return;
  const Burst& b = full ? row->full : row->quick;
  const Thrower t = measure(fighter);
  const eng::Vec2 at = t.facingLeft ? b.left : b.right;
  auto burst = eng::ParticleSystem::create(b.file);
  burst->setScale(b.scale * t.box.height / 100);
  burst->setPosition(at.x * t.content.width, at.y * t.content.height);
  if (b.rate > 0) burst->setEmissionRate(b.rate);
  burst->runAction(
      eng::Sequence::create({eng::DelayTime::create(duration), eng::FadeOut::create(kStartFade),
                             eng::RemoveSelf::create()}));
  burst->setPositionType(eng::ParticlePositionType::Grouped);
  fighter.addChild(burst.get());
}

// --- the thrown projectile ----------------------------------------------------------------

// Emitters of the straight projectiles, facing right / left (the same file
// twice where the facing does not matter).
struct Shot {
  const char* right;
  const char* left;
  float scale;  // x box height / 100
};

struct ShotRow {
  std::string_view id;
  Shot full, quick;
  const char* sounds[2];
};

constexpr std::array<ShotRow, 4> kShots = {{
    {"ryu",
     {"powerParticles/ryuPowerMain.plist", "powerParticles/ryuPowerMain.plist", 0.8f},
     {"newPowerParticles/bluePowerRight.plist", "newPowerParticles/bluePowerLeft.plist", 0.6f},
     {"sounds/soundelectric.mp3", "sounds/monsterthrow1.mp3"}},
    {"ryuevil",
     {"newPowerParticles/redPowerBigRight.plist", "newPowerParticles/redPowerBigLeft.plist", 0.7f},
     {"newPowerParticles/redPowerRight.plist", "newPowerParticles/redPowerLeft.plist", 0.6f},
     {"sounds/zap.mp3", "sounds/monsterthrow2.mp3"}},
    {"darkjon",
     {"powerParticles/darkJonPowerMain.plist", "powerParticles/darkJonPowerMain.plist", 1.0f},
     {"newPowerParticles/blackPowerRight.plist", "newPowerParticles/blackPowerLeft.plist", 0.9f},
     {"sounds/monsterpower.mp3", "sounds/monsterthrow2.mp3"}},
    {"girl",
     {"powerParticles/tiaPowerMain.plist", "powerParticles/tiaPowerMain.plist", 0.7f},
     {"powerParticles/tiaPowerMain.plist", "powerParticles/tiaPowerMain.plist", 0.3f},
     {"sounds/zap.mp3", "sounds/girlPower.mp3"}},
}};

constexpr std::string_view kIceThrower = "krio";
constexpr const char* kIceFile = "powerParticles/krioPowerIce.plist";
constexpr const char* kIceFireFile = "powerParticles/krioPowerFire.plist";
constexpr const char* kIceSound = "sounds/explosion.mp3";

// Who throws decides the ice balls' mass and the sixth ball's arc.
enum class Side { Player1, Record };

// One ice ball's leap: the offset is dirX · W · r / 100 or dirY · H · r / 100
// with r drawn from [rLo, rHi]; the jump height is H · h / 100, h from [hLo, hHi].
struct IceArc {
  int dirX, dirY;
  int rLo, rHi;
  int hLo, hHi;
};

constexpr std::array<IceArc, 7> kIceArcs = {{
    {-1, 0, 15, 35, 15, 45},
    {-1, 0, 35, 45, 15, 45},
    {1, 0, 15, 35, 15, 45},
    {1, 0, 35, 45, 15, 45},
    {-1, 0, 25, 45, 15, 45},
    {0, -1, 1, 10, 30, 55},
    {1, 0, 35, 45, 15, 45},
}};
constexpr std::size_t kDropBall = 5;  // the ball that falls in front instead of leaping sideways
constexpr IceArc kRecordDropArc = {0, -1, 15, 25, 15, 45};
constexpr std::size_t kBurningBalls = 5;   // the first five carry a fire
constexpr std::size_t kSmallFireBall = 4;  // whose fire is smaller on a full throw

// The body tag of a throw: the computer opponent's powers are the enemy side's.
int projectileTag(const eng::Node& thrower, bool full) {
  const bool enemy = thrower.getTag() == node::kVillain;
  if (full) return enemy ? body::kEnemyBigPower : body::kPlayerBigPower;
  return enemy ? body::kEnemyPower : body::kPlayerPower;
}

// A circle without gravity that reports every contact; null for a thrower
// without a size (the engine refuses a zero radius).
eng::Ref<eng::PhysicsBody> projectileBody(float radius, int tag, const BodyMasks& masks,
                                          float mass) {
  auto body = eng::PhysicsBody::createCircle(radius);
  if (!body) return nullptr;
  body->setGravityEnable(false);
  applyBodyMasks(*body, masks);
  body->setTag(tag);
  if (mass > 0) body->setMass(mass);
  return body;
}

// An emitter named after its thrower, so contact resolution can tell who threw it.
eng::Ref<eng::ParticleSystem> projectileEmitter(const char* file, float scale,
                                                const eng::Node& thrower) {
  auto p = eng::ParticleSystem::create(file);
  p->setScale(scale);
  p->setPositionType(eng::ParticlePositionType::Grouped);
  p->setName(std::to_string(thrower.getTag()));
  return p;
}

void throwStraight(EndlessFightScene& layer, const eng::Node& thrower, const ShotRow& row,
                   bool full, int tag) {
  const Thrower t = measure(thrower);
  const Shot& shot = full ? row.full : row.quick;
  auto p = projectileEmitter(t.facingLeft ? shot.left : shot.right, shot.scale * t.box.height / 100,
                             thrower);
  const BodyMasks& masks = bodyKindByTag(tag)->masks;
  if (auto b = projectileBody((full ? 0.5f : 0.25f) * t.box.width, tag, masks, full ? 500 : 0))
    p->setPhysicsBody(b.get());
  const float side = t.facingLeft ? -1.0f : 1.0f;
  const eng::Vec2 start{t.pos.x + side * 0.2f * t.box.width, t.pos.y + 0.1f * t.box.height};
  p->setPosition(start);
  p->runAction(eng::Sequence::create(
      {eng::MoveTo::create(kFlightTime, {t.pos.x + side * t.screen.width, start.y}),
       eng::RemoveSelf::create()}));
  layer.addChild(p.get(), 4);
}

void addIceFire(eng::ParticleSystem& ice, float scale) {
  auto fire = eng::ParticleSystem::create(kIceFireFile);
  fire->setPosition(0.5f * ice.getContentSize().width, 0);
  fire->setScale(scale);
  fire->setPositionType(eng::ParticlePositionType::Relative);
  fire->setBlendAdditive(true);
  ice.addChild(fire.get(), 0, node::kBurning);
}

// The leap of ball `i`: its offset and jump height, drawn in that order.
std::pair<eng::Vec2, float> drawLeap(std::size_t i, Side side, eng::Size screen) {
  const IceArc& arc = (i == kDropBall && side == Side::Record) ? kRecordDropArc : kIceArcs[i];
  const float r = static_cast<float>(eng::random().intRange(arc.rLo, arc.rHi));
  const float h = static_cast<float>(eng::random().intRange(arc.hLo, arc.hHi));
  const eng::Vec2 offset{static_cast<float>(arc.dirX) * screen.width * r / 100,
                         static_cast<float>(arc.dirY) * screen.height * r / 100};
  return {offset, screen.height * h / 100};
}

void throwIce(EndlessFightScene& layer, const eng::Node& thrower, Side side, bool full, int tag) {
  const Thrower t = measure(thrower);
  const float bh = t.box.height;
  const BodyMasks& masks = bodyKind(BodyKind::IceEmitter).masks;
  const float mass = side == Side::Player1 ? 200 : 20;
  for (std::size_t i = 0; i < kIceArcs.size(); ++i) {
    auto ice = projectileEmitter(kIceFile, (full ? 1.0f : 0.8f) * bh / 100, thrower);
    if (i < kBurningBalls) addIceFire(*ice, (full && i != kSmallFireBall ? 1.2f : 1.0f) * bh / 100);
    // In the air the ball hits nothing; it is switched on when it lands.
    if (auto b = projectileBody(0.25f * t.box.width, tag, masks, mass)) {
      b->setEnabled(false);
      ice->setPhysicsBody(b.get());
    }
    ice->setPosition(t.pos.x, t.pos.y + 0.1f * bh);
    const auto [offset, height] = drawLeap(i, side, t.screen);
    ice->runAction(eng::Sequence::create(
        {eng::JumpBy::create(kArcTime, offset, height, 1),
         eng::CallFuncN::create([](eng::Node* n) { EndlessFightScene::makeEnable(n); }),
         eng::FadeOut::create(kIceFade), eng::RemoveSelf::create()}));
    layer.addChild(ice.get(), 4);
  }
}

// The meter's sound after a quick throw, by the new value; none below 20 or from 100 on.
const char* gainSound(float power) {
  if (power < 20 || power >= 100) return nullptr;
  if (power < 40) return "sounds/repo1.mp3";
  if (power < 60) return "sounds/repo2.mp3";
  if (power < 80) return "sounds/repo3.mp3";
  return "sounds/repo4.mp3";
}

// Spends the meter for one throw; true when the throw is full.
bool spendPower(float& power, eng::Node* bar) {
  const bool full = power >= kFullPower;
  if (full) {
    power = 0;
  } else {
    power += kQuickGain;
    if (const char* sound = gainSound(power)) playEffect(sound);
    power = std::min(power, kFullPower);
  }
  if (bar) bar->runAction(eng::ProgressTo::create(0, power));
  return full;
}

// One throw. `quickLook` names whose emitters a quick throw shows (player 1's
// are chosen by the fight's fighter identifier, everyone else's by the node's name).
void throwPower(EndlessFightScene& layer, eng::Node& thrower, Side side, float& power,
                eng::Node* bar, std::string_view quickLook) {
  const bool full = spendPower(power, bar);
  const std::string_view look = full ? std::string_view(thrower.getName()) : quickLook;
  const int tag = projectileTag(thrower, full);
  if (look == kIceThrower)
    throwIce(layer, thrower, side, full, tag);
  else if (const ShotRow* row = rowOf(kShots, look))
    throwStraight(layer, thrower, *row, full, tag);

  const std::string_view name = thrower.getName();
  if (name == kIceThrower)
    playEffect(kIceSound);
  else if (const ShotRow* row = rowOf(kShots, name))
    for (const char* sound : row->sounds) playEffect(sound);
}

}  // namespace

// --- player 1 ----------------------------------------------------------------------------

void EndlessFightScene::makeFighterPower(eng::Node* fighter, float value) {
  if (!fighter || !fighterIdleEndless) return;
  // The animation follows the meter itself; `value` picks the start particles.
  const float meter = _hudEndless ? _hudEndless->fighterPower : value;
  eng::Animation* power =
      moves::fighterAnimation(*fighter, meter >= kFullPower ? "power" : "powerQuick");
  if (!power) return;
  const double d = power->getDuration();
  fighterIdleEndless = false;
  fighter->stopAllActions();
  makeFighterPowerStart(fighter, static_cast<float>(kThrowShare * d), value);
  moves::runMoveSequence(
      *fighter, *power, moves::sixthOf(d), [this](eng::Node* n) { makeFighterIdle(n); },
      eng::kNoTag);
  fighter->runAction(eng::Sequence::create(
      {eng::DelayTime::create(kThrowShare * d),
       eng::CallFuncN::create([this](eng::Node* n) { makeFighterPowerThrow(n); })}));
}

void EndlessFightScene::makeFighterPowerThrow(eng::Node* fighter) {
  // Without the display layer there is no meter to spend.
  if (!fighter || !_hudEndless) return;
  throwPower(*this, *fighter, Side::Player1, _hudEndless->fighterPower,
             _hudEndless->fighterPowerBar.get(), fighterNameEndless);
}

// --- the wind-up shared by every fighter ---------------------------------------------------

void EndlessFightScene::makeFighterPowerStart(eng::Node* fighter, float duration, float value) {
  if (!fighter) return;
  if (fighter->getName() == fighterNameEndless) addWindUpAura(*this, *fighter);
  playEffect("sounds/powereffect.mp3");
  addStartBurst(*fighter, duration, value >= kFullPower);
}

// --- record-driven fighters -----------------------------------------------------------------

void EndlessFightScene::makePlayerPower(eng::Node* fighter, DataSet* record) {
  if (gameOverCheckEndless || !fighter || !record || !record->ready) return;
  eng::Animation* power = moves::fighterAnimation(*fighter, "power");
  if (!power) return;
  const double d = power->getDuration();
  record->ready = false;
  record->powerStarted = record->powering = true;
  // The brain loop keeps running; its requests are refused until idle.
  fighter->stopAllActionsByTag(action::kCurrentMove);
  fighter->stopAllActionsByTag(action::kIdleLoop);
  makeFighterPowerStart(fighter, static_cast<float>(kThrowShare * d), record->power);

  // The callbacks hold the record, so a slot renewed meanwhile never leaves them a freed one.
  eng::Ref<DataSet> held(record);
  moves::runMoveSequence(
      *fighter, *power, moves::sixthOf(d),
      [this, held](eng::Node* n) { makePlayerIdleND(n, held.get()); }, action::kCurrentMove);
  auto toss = [this, held] {
    return eng::CallFuncN::create(
        [this, held](eng::Node* n) { makePlayerPowerThrow(n, held.get()); });
  };
  eng::Ref<eng::Action> throws;
  if (fighter->getTag() == node::kVillain) {
    // A second throw after 0 to 2 s; one still pending at the return to idle never comes.
    const double pause = eng::random().intRange(0, 2);
    throws = eng::Sequence::create(
        {eng::DelayTime::create(kThrowShare * d), toss(), eng::DelayTime::create(pause), toss()});
  } else {
    throws = eng::Sequence::create({eng::DelayTime::create(kThrowShare * d), toss()});
  }
  throws->setTag(action::kCurrentMove);
  fighter->runAction(std::move(throws));
}

void EndlessFightScene::makePlayerPowerThrow(eng::Node* fighter, DataSet* record) {
  if (!fighter || !record) return;
  throwPower(*this, *fighter, Side::Record, record->power, record->powerBar.get(),
             fighter->getName());
}

}  // namespace zorvane

// cannons.cpp: cannons standing on the street ahead of the player. Each one,
// once placed, fires a burning ball at the player's side every few seconds
// (its own interval, drawn when it is placed). A ball flies one arc to the aim
// point the positions timer keeps up to date and can only hurt once it is on
// its way down; the contact handler knows it by its node tag.
// Depends on the tag table and the engine's sprites, particles, bodies and sound.
#include <cmath>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "game/combat/body_masks.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/state/screen.h"

namespace zorvane {
namespace {

// The fuse fire burns behind the cannon, at the top of its muzzle end.
void addFuseFire(eng::Node& cannon) {
  const eng::Size c = cannon.getContentSize();
  auto fire = eng::ParticleSystem::createFire();
  fire->setScale(0.5f * c.height / 100);
  fire->setEmissionRate(10);
  fire->setPositionType(eng::ParticlePositionType::Grouped);
  fire->setPosition(0.5f * c.width, 0.95f * c.height);
  cannon.addChild(fire.get(), -1, node::kPropFire);
}

void addCannonBody(eng::Node& cannon) {
  const eng::Size box = cannon.getBoundingBox().size;
  auto body = eng::PhysicsBody::createBox({0.9f * box.width, 0.5f * box.height});
  if (!body) return;
  body->setDynamic(false);
  body->setRotationEnable(false);
  body->setGravityEnable(false);
  body->setMass(5);
  body->setTag(body::kLooseProp);
  applyBodyMasks(*body, BodyKind::LooseProp);
  cannon.setPhysicsBody(body.get());
}

// The ball's trail, red half the time.
void addTrail(eng::Node& ball, float cannonHeight) {
  auto trail = eng::ParticleSystem::create("newPowerParticles/cannonBall.plist");
  trail->setScale(cannonHeight / 100);
  if (eng::random().intRange(0, 5) < 3) trail->setStartColor(eng::ColorF{1, 0, 0, 1});
  const eng::Size c = ball.getContentSize();
  trail->setPosition(0.5f * c.width, 0.5f * c.height);
  trail->setPositionType(eng::ParticlePositionType::Grouped);
  ball.addChild(trail.get());
}

// Switched off until the ball is on its way down (see the flight below).
void addBallBody(eng::Node& ball, float cannonWidth) {
  auto body = eng::PhysicsBody::createCircle(0.25f * cannonWidth);
  if (!body) return;
  body->setTag(body::kEnemyPower);
  body->setGravityEnable(false);
  body->setMass(200);
  applyBodyMasks(*body, BodyKind::EnemyPower);
  body->setEnabled(false);
  ball.setPhysicsBody(body.get());
}

// A ball hurts nothing for its first 1.5 s and lingers 0.5 s where it lands.
constexpr double kArmSeconds = 1.5;
constexpr double kLingerSeconds = 0.5;
constexpr double kNearFlightSeconds = 2.0;

// A ball within 0.4 visible widths of the aim point flies 2 s; farther away it
// flies at 0.4 widths a second, so one from just beyond 0.4 widths lands after
// a little over 1 s (before it is armed: such a short lob only scares).
double flightSeconds(float distance, float visibleWidth) {
  const double near = 0.4 * visibleWidth;
  if (distance <= near || near <= 0) return kNearFlightSeconds;
  return distance / near;
}

}  // namespace

void EndlessFightScene::dropCannon() {
  const eng::Size vs = visibleSize();
  const eng::Vec2 o = visibleOrigin();
  auto cannon = eng::Sprite::create("newPowerParticles/cannon.png");
  cannon->setScale(0.1f * vs.height / 100);
  cannon->setTag(node::kLooseProp);

  const float level = static_cast<float>(levelValue);
  const float x = eng::random().real(vs.width * (level - 1) + vs.width / 3, vs.width * (level + 1));
  const float y = eng::random().real(0.125f * vs.height, 0.5f * vs.height);
  cannon->setPosition(o.x + x, o.y + y);

  const int interval = eng::random().intRange(3, 10);
  cannon->runAction(eng::RepeatForever::create(
      eng::Sequence::create({eng::DelayTime::create(interval),
                             eng::CallFuncN::create([this](eng::Node* n) { throwCannon(n); })})));
  addFuseFire(*cannon);
  addCannonBody(*cannon);
  addChild(cannon.get());  // z 0; the positions timer sorts it among the fighters
}

void EndlessFightScene::throwCannon(eng::Node* cannon) {
  if (gameOverCheckEndless || !cannon) return;
  const eng::Size vs = visibleSize();
  const eng::Vec2 p = cannon->getPosition();
  const eng::Size b = cannon->getBoundingBox().size;

  auto ball = eng::Sprite::create("newPowerParticles/cannonBall.png");
  ball->setScale(1.5f * b.height / 100);
  ball->setPosition(p.x, p.y + 0.5f * b.height);
  ball->setTag(node::kCannonBall);
  addTrail(*ball, b.height);
  addBallBody(*ball, b.width);

  const double flight = flightSeconds(std::fabs(p.x - aimX), vs.width);
  const eng::Vec2 landing{eng::random().real(0.9f * aimX, 1.1f * aimX), aimY};
  ball->runAction(
      eng::Sequence::create({eng::JumpTo::create(flight, landing, 0.4f * vs.height, 1),
                             eng::DelayTime::create(kLingerSeconds), eng::RemoveSelf::create()}));
  ball->runAction(
      eng::Sequence::create({eng::DelayTime::create(kArmSeconds),
                             eng::CallFuncN::create([](eng::Node* n) { enableCannon(n); })}));
  eng::SoundEngine::get().playEffect("sounds/blast.mp3");
  addChild(ball.get());
}

}  // namespace zorvane

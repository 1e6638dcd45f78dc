// contact_clashes.cpp: contact rules between powers and props: a loose drum
// or cannon launched by whatever strikes it, two powers of the player's side
// wiping each other out, and powers of opposite sides meeting, where the
// bigger one flies on. Effects go on the fight layer. Depends on the engine's
// actions, particle systems and sound engine.
#include <array>
#include <string_view>

#include "engine/core/actions.h"
#include "engine/media/particle_system.h"
#include "game/combat/contact_rules.h"
#include "game/combat/tags.h"

namespace zorvane::contact {
namespace {

constexpr int kEffectZ = 5;

void addEffect(EndlessFightScene& layer, eng::Ref<eng::ParticleSystem> effect, eng::Vec2 at,
               bool grouped, bool fades) {
  if (grouped) effect->setPositionType(eng::ParticlePositionType::Grouped);
  effect->setPosition(at);
  if (fades) {
    effect->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.0), eng::FadeOut::create(0.3), eng::RemoveSelf::create()}));
  } else {
    removeAfter(effect.get(), 1.0f);
  }
  layer.addChild(effect.get(), kEffectZ);
}

// Where a clash shows: right of the left one of the two, at the second's height.
eng::Vec2 clashPoint(EndlessFightScene& layer, const End& a, const End& b) {
  const End& second = a.first ? b : a;
  const End& first = a.first ? a : b;
  const eng::Vec2 p1 = positionOnLayer(layer, *first.node);
  const eng::Vec2 p2 = positionOnLayer(layer, *second.node);
  const bool firstIsLeft = p1.x < p2.x;
  const float x = firstIsLeft ? p1.x + first.node->getBoundingBox().size.width / 2
                              : p2.x + second.node->getBoundingBox().size.width / 2;
  return {x, p2.y};
}

// The clash effect of a player-side power, by its thrower's fighter.
struct ClashLook {
  std::string_view thrower;
  int effect;
};
constexpr std::array<ClashLook, 5> kClashLooks = {
    {{"ryuevil", 1}, {"ryu", 2}, {"girl", 4}, {"darkjon", 5}, {"krio", 3}}};

int clashEffectOf(const EndlessFightScene& layer, const eng::Node& power) {
  const int owner = EndlessFightScene::stoi(power.getName().c_str());
  const eng::Node* thrower = owner > 0 ? layer.getChildByTag(owner) : nullptr;
  if (!thrower) return 2;
  for (const ClashLook& look : kClashLooks)
    if (thrower->getName() == look.thrower) return look.effect;
  return 0;
}

eng::Ref<eng::ParticleSystem> smallExplosion() {
  auto e = eng::ParticleSystem::createExplosion();
  e->setTotalParticles(20);
  return e;
}

// The effect particle system with its start colour; null for effect 0.
eng::Ref<eng::ParticleSystem> makeClashEffect(int effect, bool playerFirst) {
  eng::Ref<eng::ParticleSystem> e;
  eng::ColorF colour;  // white
  switch (effect) {
    case 1:
      e = eng::ParticleSystem::create("Particles/ExplodingRing.plist");
      colour = {1, 0, 0, 1};
      break;
    case 2:
      e = eng::ParticleSystem::create("Particles/powerCollision.plist");
      break;
    case 3:
      e = smallExplosion();
      break;
    case 4:
      e = playerFirst ? smallExplosion()
                      : eng::ParticleSystem::create("Particles/powerCollision.plist");
      colour = {1, 0, 1, 1};
      break;
    case 5:
      e = eng::ParticleSystem::create("Particles/ExplodingRing.plist");
      colour = {0, 0, 0, 1};
      break;
    default:
      return nullptr;
  }
  e->setStartColor(colour);
  return e;
}

void explodeBoth(EndlessFightScene& layer, const End& a, const End& b, bool fades) {
  const eng::Vec2 at = clashPoint(layer, a, b);
  removeNow(a.node, a.body);
  removeNow(b.node, b.body);
  addEffect(layer, eng::ParticleSystem::create("Particles/particle_texture_explosion.plist"), at,
            true, fades);
}

// Turns up the fire of a struck prop.
void fanFire(eng::Node* prop) {
  eng::Node* fire = prop->getChildByTag(node::kPropFire);
  if (!fire) return;
  fire->setLocalZOrder(1);
  fire->setPositionY(0);
  if (auto* particles = dynamic_cast<eng::ParticleSystem*>(fire)) particles->setEmissionRate(30);
  fire->setScale(prop->getContentSize().height * 0.8f / 100);
}

}  // namespace

void propStruck(EndlessFightScene& layer, const End& prop, const End& hitter) {
  eng::Node* k = prop.node;
  fanFire(k);
  prop.body->setTag(body::kPlayerPower);
  k->addChild(eng::Node::create().get(), 0, node::kBurning);
  prop.body->setDynamic(true);
  // The prop flies away from what struck it; the ring shows on the struck side.
  const float w = k->getBoundingBox().size.width;
  const eng::Vec2 kp = positionOnLayer(layer, *k);
  const bool struckFromRight = kp.x < positionOnLayer(layer, *hitter.node).x;
  const float ringX = struckFromRight ? kp.x + w / 2 : kp.x - w / 2;
  k->runAction(eng::MoveBy::create(1.0, {struckFromRight ? -4 * w : 4 * w, 0}));
  addEffect(layer, eng::ParticleSystem::create("Particles/ExplodingRing.plist"), {ringX, kp.y},
            true, false);
  if (hitter.tag() == body::kPlayerPower) removeNow(hitter.node, hitter.body);
  playBlast();
}

void playerPowersClash(EndlessFightScene& layer, const End& first, const End& second) {
  // A burning first power (a fire, a launched prop, a fiery emitter) passes through.
  if (isBurning(first.node)) return;
  explodeBoth(layer, first, second, false);
  playBlast();
}

void opposedPowersClash(EndlessFightScene& layer, const End& player, const End& enemy) {
  playBlast();
  player.body->setEnabled(false);
  enemy.body->setEnabled(false);
  const int look = clashEffectOf(layer, *player.node);
  if (auto effect = makeClashEffect(look, player.first)) {
    // Effect 2 against a first enemy power keeps the engine's free particles.
    const bool keepsFree = look == 2 && !player.first;
    addEffect(layer, effect, clashPoint(layer, player, enemy), !keepsFree, true);
  }
  const bool playerBig = player.tag() == body::kPlayerBigPower;
  const bool enemyBig = enemy.tag() == body::kEnemyBigPower;
  if (playerBig && !enemyBig) {
    removeNow(enemy.node, enemy.body);
    player.body->setTag(body::kPlayerPower);
    player.body->setEnabled(true);
  } else if (!playerBig && enemyBig) {
    removeNow(player.node, player.body);
    enemy.body->setTag(body::kEnemyPower);
    enemy.body->setEnabled(true);
  } else {
    explodeBoth(layer, player, enemy, true);
  }
}

}  // namespace zorvane::contact

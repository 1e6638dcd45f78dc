// contact_effects.cpp: helpers shared by the contact rules: burning markers,
// positions in the fight layer's space, record look-ups and defeat credits,
// removals through the scene graph, blood bursts, fires, bars and pushes.
// Depends on the engine's actions, particle systems and sound engine.
#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/media/particle_system.h"
#include "game/combat/contact_rules.h"
#include "game/combat/tags.h"

namespace zorvane::contact {

// Small operations the contact rules combine: they look up who is involved, change nodes, bodies
// and records in place, and attach short-lived effects. Burning is stored as a child tagged
// kBurning, which addFire() attaches and isBurning() looks for.
bool isBurning(const eng::Node* node) {
  return node && node->getChildByTag(node::kBurning) != nullptr;
}

eng::Vec2 positionOnLayer(const eng::Node& layer, const eng::Node& node) {
  const eng::Node* parent = node.getParent();
  // A node's position is relative to its parent, so only a deeper node needs the detour through
  // world space.
  if (!parent || parent == &layer) return node.getPosition();
  return layer.convertToNodeSpace(parent->convertToWorldSpace(node.getPosition()));
}

DataSet* recordOfTag(int tag) {
  if (tag <= 0) return nullptr;
  for (const auto& record : dataSet)
    if (record && record->nodeTag == tag) return record.get();
  return nullptr;
}

void creditDefeat(EndlessFightScene& layer, int attackerTag) {
  // Player 1's defeats count on the layer, others' on their record; a tag without a record is
  // credited nowhere.
  if (attackerTag == node::kPlayer1) {
    ++layer.killCount;
    return;
  }
  if (DataSet* record = recordOfTag(attackerTag)) ++record->hitsLanded;
}

void removeNow(eng::Node* node, eng::PhysicsBody* body) {
  if (body) body->setEnabled(false);
  if (!node) return;
  node->stopAllActions();
  // Comes last because the parent may hold the last reference to the node.
  node->removeFromParent();
}

// The removal is itself an action, so a later stopAllActions() on the node would cancel it;
// enemyPowerOnFighter() stops the actions first for that reason.
void removeAfter(eng::Node* node, float seconds) {
  node->runAction(
      eng::Sequence::create({eng::DelayTime::create(seconds), eng::RemoveSelf::create()}));
}

void playBlast() {
  eng::SoundEngine::get().playEffect("sounds/blast.mp3", false, 1, 0, 1);
}

void addBloodBurst(eng::Node* parent, eng::Vec2 at, float scale) {
  auto blood = eng::ParticleSystem::create("Particles/bloodExplode.plist");
  blood->setScale(scale);
  blood->setPosition(at);
  blood->setTotalParticles(3);
  removeAfter(blood.get(), 0.75f);
  parent->addChild(blood.get());
}

eng::ParticleSystem* addFire(eng::Node* onto) {
  const eng::Size c = onto->getContentSize();
  auto fire = eng::ParticleSystem::createFire();
  fire->setPosition(c.width * 0.5f, 0);
  // Scales with the target's height: a content height of 200 gives 200 * 0.6 / 100 = 1.2.
  fire->setScale(c.height * 0.6f / 100);
  fire->setPositionType(eng::ParticlePositionType::Relative);
  fire->setTag(node::kBurning);
  fire->setBlendAdditive(true);
  fire->setEmissionRate(25);
  onto->addChild(fire.get());
  return fire.get();
}

void showOnBar(eng::Node* bar, float value) {
  // The value is passed on unclamped: lowerBar() on a bar at 10 with a punch of 25 sends -15.
  if (bar) bar->runAction(eng::ProgressTo::create(0, value));
}

void knockBack(eng::Node* node, float dx, float seconds) {
  node->runAction(eng::MoveBy::create(seconds, {dx, 0}));
}

}  // namespace zorvane::contact

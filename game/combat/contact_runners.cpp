// contact_runners.cpp: contact rules whose victim is a bandit or cop: strikes
// that wear down its health bar, player-side powers and enemy powers that kill
// it at once, the fire a burning hit leaves on it, and its fall. A runner's
// health is the percentage of its bar child; nothing else stores it.
// Depends on the engine's actions, animation cache and particle systems.
#include "engine/core/actions.h"
#include "engine/core/random.h"
#include "engine/media/animation_cache.h"
#include "engine/media/particle_system.h"
#include "engine/media/progress_bar.h"
#include "game/combat/body_masks.h"
#include "game/combat/contact_rules.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane::contact {
namespace {

bool isCop(const eng::Node* runner) {
  return runner->getChildByTag(node::kCopShadow) != nullptr;
}

eng::ProgressBar* healthBarOf(const eng::Node* runner) {
  return dynamic_cast<eng::ProgressBar*>(runner->getChildByTag(node::kRunnerHealthBar));
}

// A runner is beaten once its body is off: from then on it only falls.
bool isStanding(const End& runner) {
  return runner.body->isEnabled();
}

void playOnce(eng::Node* runner, const char* copKey, const char* banditKey) {
  eng::Animation* a = eng::AnimationCache::get().getAnimation(isCop(runner) ? copKey : banditKey);
  if (a) runner->runAction(eng::Animate::create(a));
}

// Lowers the bar by `amount` from the next frame on; returns the percentage it
// showed before, which is what the defeat test reads (0 for a runner without
// a bar: it has no health left to lose).
float lowerBar(eng::ProgressBar* bar, float amount) {
  if (!bar) return 0;
  const float before = bar->getPercentage();
  showOnBar(bar, before - amount);
  return before;
}

void defeatRunner(eng::Node* runner, eng::PhysicsBody* body) {
  runner->stopAllActions();
  body->setEnabled(false);
  // The layer is found again when the fall ends, as the runner's parent.
  runner->runAction(
      eng::Sequence::create({eng::FadeOut::create(3.0), eng::CallFuncN::create([](eng::Node* n) {
                               if (auto* owner = dynamic_cast<EndlessFightScene*>(n->getParent()))
                                 owner->deductCop(n);
                             }),
                             eng::RemoveSelf::create()}));
  playOnce(runner, "copGotDead", "banditGotDead");
}

// The fire left on a burning runner carries a body of its own, so the runner
// burns what it touches while it falls.
void setOnFire(eng::Node* runner) {
  eng::ParticleSystem* fire = addFire(runner);
  fire->addChild(eng::Node::create().get(), 0, node::kBurning);
  auto body = eng::PhysicsBody::createCircle(runner->getBoundingBox().size.width * 0.25f);
  if (body) {
    body->setMass(200);
    body->setTag(body::kPlayerPower);
    body->setGravityEnable(false);
    applyBodyMasks(*body, BodyKind::Fire);
    fire->setPhysicsBody(body.get());
  }
}

// The ring of a power's hit, over the runner's middle.
void addPowerRing(eng::Node* runner) {
  const eng::Size c = runner->getContentSize();
  auto ring = eng::ParticleSystem::create("Particles/ExplodingRing.plist");
  ring->setPosition(c.width * 0.5f, c.height * 0.5f);
  ring->setScale(c.height * 0.9f / 100);
  ring->setPositionType(eng::ParticlePositionType::Grouped);
  runner->addChild(ring.get(), 100);
}

// A power's push: away from the power, farther for a stronger thrower.
void throwBack(EndlessFightScene& layer, const End& power, eng::Node* runner, float strength) {
  const float width = runner->getBoundingBox().size.width;
  const float d = (strength > 1.0f ? 3 : 2) * width;
  const bool right = positionOnLayer(layer, *power.node).x < positionOnLayer(layer, *runner).x;
  runner->runAction(eng::EaseOut::create(eng::MoveBy::create(0.5, {right ? d : -d, 0}), 0.5f));
}

// Who threw the power gets the kill, and the runner flies unless the power burns.
void creditPower(EndlessFightScene& layer, const End& power, eng::Node* runner, bool burning) {
  const int owner = EndlessFightScene::stoi(power.node->getName().c_str());
  if (owner == node::kPlayer1) {
    if (!burning && _hudEndless) throwBack(layer, power, runner, _hudEndless->fighterPower);
    ++layer.killCount;
    return;
  }
  DataSet* record = recordOfTag(owner);
  if (!record) return;
  if (!burning) throwBack(layer, power, runner, record->power);
  ++record->hitsLanded;
}

struct StrikeRow {
  int boxTag;
  int kLow, kHigh;
  float tBoxFirst[2];
  float tRunnerFirst[2];
  float amount;
};

constexpr StrikeRow kStrikeRows[] = {
    {body::kPunchBox, 40, 60, {0.2f, 0.5f}, {0.5f, 0.8f}, 25},
    {body::kKickBox, 60, 80, {0.2f, 0.4f}, {0.2f, 0.4f}, 35},
};

const StrikeRow& strikeRow(int boxTag) {
  return boxTag == body::kKickBox ? kStrikeRows[1] : kStrikeRows[0];
}

}  // namespace

void strikeOnRunner(EndlessFightScene& layer, const End& box, const End& runner) {
  if (!isStanding(runner)) return;
  eng::Node* r = runner.node;
  eng::Node* attacker = box.node->getParent();
  addBloodBurst(r, {0, 0}, r->getContentSize().height * 0.9f / 100);
  const StrikeRow& row = strikeRow(box.tag());
  const int k = eng::random().intRange(row.kLow, row.kHigh);
  const float* t = box.first ? row.tBoxFirst : row.tRunnerFirst;
  const float seconds = eng::random().real(t[0], t[1]);
  const bool right = attacker && positionOnLayer(layer, *r).x > positionOnLayer(layer, *attacker).x;
  knockBack(r, (right ? 1.0f : -1.0f) * r->getBoundingBox().size.width * k / 100, seconds);
  if (lowerBar(healthBarOf(r), row.amount) > 0) {
    playOnce(r, "copGotHit", "banditGotHit");
    return;
  }
  defeatRunner(r, runner.body);
  if (attacker) creditDefeat(layer, attacker->getTag());
}

void powerOnRunner(EndlessFightScene& layer, const End& power, const End& runner) {
  if (!isStanding(runner)) return;
  eng::Node* r = runner.node;
  const bool burning = isBurning(power.node);
  if (burning) setOnFire(r);
  runner.body->setEnabled(false);
  if (power.tag() == body::kPlayerPower) {
    removeNow(power.node, power.body);
  } else {
    power.body->setTag(body::kPlayerPower);
    power.node->runAction(
        eng::Sequence::create({eng::FadeOut::create(2.0), eng::RemoveSelf::create()}));
  }
  addPowerRing(r);
  lowerBar(healthBarOf(r), 110);
  defeatRunner(r, runner.body);
  creditPower(layer, power, r, burning);
}

void enemyPowerOnRunner(EndlessFightScene&, const End& runner, const End& power) {
  // A bandit's own projectile passes through runners.
  if (power.node->getTag() == node::kRunner || !isStanding(runner)) return;
  power.node->stopAllActions();
  power.body->setEnabled(false);
  removeAfter(power.node, 1.0f);
  runner.body->setEnabled(false);
  setOnFire(runner.node);
  defeatRunner(runner.node, runner.body);
}

}  // namespace zorvane::contact

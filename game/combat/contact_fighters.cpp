// contact_fighters.cpp: contact rules whose victim is a fighter: the villain's
// strikes, runners' blows and enemy powers on player 1 and the partners, and
// player-side strikes and powers on the villain; with the shared damage step
// and the defeat marks shown on the display layer. Depends on the reaction
// members of the fight layer and on the display layer's health numbers.
#include <algorithm>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/random.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "game/combat/contact_rules.h"
#include "game/combat/tags.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane::contact {
namespace {

enum class Hit { Strike, Power };

constexpr int kDeadMarkZ = 55;

// A picture over the display layer's bars telling that a fighter is down:
// as wide as player 1's health bar, at `barX` across, touching the top.
eng::Sprite* addDeadMark(EndlessGameHud& hud, const char* picture, float barX) {
  const auto& d = eng::Director::get();
  const eng::Vec2 o = d.getVisibleOrigin();
  const eng::Size vs = d.getVisibleSize();
  const eng::Size bar =
      hud.fighterHealthBar ? hud.fighterHealthBar->getBoundingBox().size : eng::Size{};
  auto mark = eng::Sprite::create(picture);
  EndlessFightScene::resizeSprite(mark.get(), bar.width, vs.width * 0.1f + 2 * bar.height);
  mark->setPosition(o.x + barX, o.y + vs.height - mark->getBoundingBox().size.height / 2);
  hud.addChild(mark.get(), kDeadMarkZ);
  return mark.get();
}

void defeatPlayerOne(EndlessFightScene& layer, eng::Node* fighter, EndlessGameHud& hud) {
  layer.makeFighterLost(fighter);
  const float barX = hud.fighterHealthBar ? hud.fighterHealthBar->getPositionX() : 0;
  eng::Sprite* mark = addDeadMark(hud, "images/dead.png", barX);
  mark->runAction(eng::Blink::create(5, 5));
  mark->setTag(node::kDeadMark);
  if (totalPlayersPlaying != 0) hud.drawSaveLayer();
}

void damagePlayerOne(EndlessFightScene& layer, eng::Node* fighter, float amount, Hit hit) {
  EndlessGameHud* hud = _hudEndless;
  // Already down: a beaten player 1 is not beaten again (one mark, one offer).
  if (!hud || hud->fighterHealth <= 0) return;
  hud->fighterHealth -= amount;
  // A strike may leave the number below 0; every reader takes that as empty.
  if (hit == Hit::Power) hud->fighterHealth = std::max(hud->fighterHealth, 0.0f);
  showOnBar(hud->fighterHealthBar.get(), hud->fighterHealth);
  if (hud->fighterHealth <= 0) {
    defeatPlayerOne(layer, fighter, *hud);
  } else if (hit == Hit::Strike) {
    layer.makeFighterGotHit(fighter);
  } else {
    layer.makeFighterPowerHit(fighter);
  }
}

void damagePartner(EndlessFightScene& layer, eng::Node* fighter, float amount, Hit hit) {
  DataSet* record = recordOfTag(fighter->getTag());
  if (!record || record->health <= 0) return;
  record->health = std::max(record->health - amount, 0.0f);
  showOnBar(record->healthBar.get(), record->health);
  if (record->health > 0) {
    if (hit == Hit::Strike) {
      layer.makePlayerGotHit(fighter, record);
    } else {
      layer.makePlayerPowerHit(fighter, record);
    }
    return;
  }
  layer.makeFighterLost(fighter);
  if (_hudEndless) {
    const float barX = record->healthBar ? record->healthBar->getPositionX() : 0;
    addDeadMark(*_hudEndless, "images/dead2.png", barX);
  }
}

// Player 1 is the player-side fighter tagged 101; any other is a partner.
void damageFighter(EndlessFightScene& layer, eng::Node* fighter, float amount, Hit hit) {
  if (fighter->getTag() == node::kPlayer1) {
    damagePlayerOne(layer, fighter, amount, hit);
  } else {
    damagePartner(layer, fighter, amount, hit);
  }
}

// A fire on a fighter for a short while (a cannon ball's or a burning power's).
void burnFighter(eng::Node* fighter, float seconds) {
  removeAfter(addFire(fighter), seconds);
}

// Blood from a hit on the villain, at its own origin.
void bleedVillain(eng::Node* villain) {
  addBloodBurst(villain, {0, 0}, villain->getContentSize().height * 0.9f / 100);
}

// The villain's record after `amount` off its health; null when it has no
// record or is already beaten.
DataSet* hurtVillain(float amount) {
  DataSet* record = dataSet[kOpponentSlot].get();
  if (!record || record->health <= 0) return nullptr;
  record->health = std::max(record->health - amount, 0.0f);
  showOnBar(record->healthBar.get(), record->health);
  return record;
}

void defeatVillain(EndlessFightScene& layer, const End& villain) {
  villain.body->setEnabled(false);
  layer.makeFighterLost(villain.node);
  villain.node->setTag(node::kOtherDefeated);
}

}  // namespace

// The villain's and the runners' boxes alike: 5 off the fighter, blood at the
// box on its attacker (also when the fighter is nobody known).
void strikeOnFighter(EndlessFightScene& layer, const End& fighter, const End& box) {
  damageFighter(layer, fighter.node, 5, Hit::Strike);
  eng::Node* attacker = box.node->getParent();
  if (!attacker) return;
  addBloodBurst(attacker, box.node->getPosition(), attacker->getContentSize().height * 0.5f / 100);
}

void enemyPowerOnFighter(EndlessFightScene& layer, const End& fighter, const End& power) {
  power.body->setEnabled(false);
  const bool cannonBall = power.node->getTag() == node::kCannonBall;
  const float amount = power.tag() == body::kEnemyBigPower ? 25 : 20;
  damageFighter(layer, fighter.node, amount, Hit::Power);
  power.node->stopAllActions();
  removeAfter(power.node, 1.0f);
  if (!cannonBall) return;
  burnFighter(fighter.node, 0.8f);
  const eng::Size c = power.node->getContentSize();
  auto ring = eng::ParticleSystem::create("Particles/ExplodingRing.plist");
  ring->setPosition(c.width * 0.5f, c.height * 0.5f);
  ring->setScale(c.height * 0.9f / 100);
  ring->setPositionType(eng::ParticlePositionType::Grouped);
  power.node->addChild(ring.get(), 100);
}

void powerOnVillain(EndlessFightScene& layer, const End& power, const End& villain) {
  if (isBurning(power.node)) burnFighter(villain.node, 2.0f);
  power.body->setEnabled(false);
  bleedVillain(villain.node);
  if (DataSet* record = hurtVillain(5)) {
    if (record->health > 0) {
      layer.makePlayerPowerHit(villain.node, record);
    } else {
      defeatVillain(layer, villain);
    }
  }
  removeNow(power.node, power.body);
}

void strikeOnVillain(EndlessFightScene& layer, const End& box, const End& villain) {
  eng::Node* attacker = box.node->getParent();
  bleedVillain(villain.node);
  const float width = villain.node->getBoundingBox().size.width;
  const int k = eng::random().intRange(40, 60);
  const float t = box.first ? eng::random().real(0.2f, 0.5f) : eng::random().real(0.5f, 0.8f);
  const bool pushRight =
      attacker && positionOnLayer(layer, *villain.node).x > positionOnLayer(layer, *attacker).x;
  knockBack(villain.node, (pushRight ? 1.0f : -1.0f) * width * k / 100, t);
  DataSet* record = hurtVillain(2);
  if (!record) return;
  if (record->health > 0) {
    layer.makePlayerGotHit(villain.node, record);
    return;
  }
  defeatVillain(layer, villain);
  if (attacker) creditDefeat(layer, attacker->getTag());
}

}  // namespace zorvane::contact

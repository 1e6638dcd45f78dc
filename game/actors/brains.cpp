// brains.cpp: the thinking of the computer-driven fighters. The opponent's
// target is re-chosen once a second among player 1's side; its brain picks a
// punch, kick, power or running step on every call. The partners are paired
// with their records and their nearest enemy, runners re-choose whom they
// chase, and each partner's brain decides its next move the same way the
// opponent's does, with its own odds. The partner commands bend both brains.
// Depends on the record moves (team_moves.cpp), the power move (powers.cpp),
// the game-state globals and the engine's random source.
#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/media/particle_system.h"
#include "game/actors/move_steps.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {
namespace {

// Any distance on the street is shorter than this.
constexpr float kFarAway = 10000;
// Passes of the opponent's target choice, and how often in them player 1 may be picked outright.
constexpr int kTargetPasses = 7;
constexpr int kMostPlayerOnePicks = 3;

float distanceBetween(const eng::Node& a, const eng::Node& b) {
  return a.getPosition().distance(b.getPosition());
}

// The random rule that pulls a chaser towards player 1: a 0 or 2 out of 0..5.
bool drawsPlayerOne() {
  const int a = eng::random().intRange(0, 5);
  return a == 0 || a == 2;
}

// A bandit's thrown ball carries the runners' node tag; it is an emitter, a
// runner is not. Asked of every child several times a step, so the exact type
// is compared (emitters are final) rather than searched for among the bases.
bool isRunner(const eng::Node& n) {
  return n.getTag() == node::kRunner && typeid(n) != typeid(eng::ParticleSystem);
}

// What a partner may be sent after: a runner, the opponent, a drum or a loose
// cannon. A drum or cannon shoved off the street, further above its top,
// below its bottom or behind its left limit than `strike` (how near the
// partner must be to strike), is left alone: the partner's steps keep to the
// street, so it could only run at it for ever.
bool isPartnerEnemy(const eng::Node& n, const moves::Street& street, float strike) {
  if (n.getTag() == node::kLooseProp) {
    const eng::Vec2 at = n.getPosition();
    return at.y >= street.bottom - strike && at.y <= street.top + strike &&
           at.x >= street.reachLeft - strike;
  }
  return isRunner(n) || n.getTag() == node::kVillain;
}

bool isOnBoard(const EndlessFightScene& layer, const eng::Node* n) {
  return n && n->getParent() == &layer;
}

// --- the decision shared by both brains -----------------------------------------------

enum class Strike { Punch, Kick, Power };
using S = Strike;

// Indexed by the random draw k.
constexpr std::array<Strike, 11> kOpponentClose = {S::Kick,  S::Power, S::Punch, S::Punch,
                                                   S::Punch, S::Power, S::Kick,  S::Kick,
                                                   S::Power, S::Power, S::Power};
constexpr std::array<Strike, 11> kOpponentStorm = {S::Kick,  S::Power, S::Punch, S::Punch,
                                                   S::Punch, S::Punch, S::Kick,  S::Kick,
                                                   S::Kick,  S::Power, S::Power};
constexpr std::array<Strike, 10> kPartnerAttack = {
    S::Kick, S::Power, S::Punch, S::Punch, S::Punch, S::Punch, S::Kick, S::Kick, S::Kick, S::Power};

// How one kind of brain chooses.
struct BrainOdds {
  std::span<const Strike> storm;  // attack choice while storm attack is ordered
  std::span<const Strike> close;  // attack choice within half its own width of the target
  int farPowerFrom;               // far away, a draw m of 0..10 at or above this is a power
};
constexpr BrainOdds kOpponentOdds = {kOpponentStorm, kOpponentClose, 6};
constexpr BrainOdds kPartnerOdds = {kPartnerAttack, kPartnerAttack, 10};

// A strike from the attack choice starts only while no other strike or power is under way.
bool isFreeToStrike(const DataSet& r) {
  return !gameOverCheckEndless && !r.powering && !r.jumping && !r.kicking && !r.punching;
}

void attack(EndlessFightScene& layer, eng::Node& me, DataSet* record,
            std::span<const Strike> odds) {
  const int k = eng::random().intRange(0, static_cast<int>(odds.size()) - 1);
  if (!isFreeToStrike(*record)) return;  // the number is drawn all the same
  switch (odds[static_cast<size_t>(k)]) {
    case Strike::Punch:
      layer.makePlayerPunch(&me, record);
      break;
    case Strike::Kick:
      layer.makePlayerKick(&me, record);
      break;
    case Strike::Power:
      layer.makePlayerPower(&me, record);
      break;
  }
}

// Out of reach: a running step towards the side the target stands on, or
// nothing when the two already stand level and overlapping.
void chase(EndlessFightScene& layer, eng::Node& me, eng::Node& target, DataSet* record,
           float dist) {
  const eng::Vec2 m = me.getPosition(), t = target.getPosition();
  const eng::Size mb = me.getBoundingBox().size, tb = target.getBoundingBox().size;
  const float feet = m.y - 0.5f * mb.height;
  const bool outOfLine = feet > t.y - tb.height / 3 || feet < t.y - 0.5f * tb.height;
  const float dirY = t.y - 0.5f * tb.height > m.y + 0.8f * mb.height ? 1.0f : -1.0f;
  const char* name = me.getName().c_str();
  if (t.x - 0.5f * tb.width > m.x + 0.5f * mb.width || outOfLine) {
    layer.makePlayerRun(&me, &target, 1, dirY, record);
    eng::debugLog("%s Walking Distance- %f \n", name, static_cast<double>(dist));
  } else if (t.x + 0.5f * tb.width < m.x - 0.5f * mb.width) {
    layer.makePlayerRun(&me, &target, -1, dirY, record);
    eng::debugLog("%s Walking2 Distance- %f \n", name, static_cast<double>(dist));
  }
}

// One call of a brain against `target`, ending with the fighter facing it.
void decide(EndlessFightScene& layer, eng::Node& me, eng::Node& target, DataSet* record,
            const BrainOdds& odds) {
  const float dist = distanceBetween(me, target);
  const int r = helpMe ? eng::random().intRange(0, 8) : 0;
  if (usePower || r >= 6)
    layer.makePlayerPower(&me, record);
  else if (stormAttack)
    attack(layer, me, record, odds.storm);
  else if (dist <= 0.5f * me.getBoundingBox().size.width)
    attack(layer, me, record, odds.close);
  else if (eng::random().intRange(0, 10) >= odds.farPowerFrom)
    layer.makePlayerPower(&me, record);
  else
    chase(layer, me, target, record, dist);
  me.setFlippedX(target.getPositionX() < me.getPositionX());
}

// --- pairing --------------------------------------------------------------------------

// Writes `tag` into a runner's name: the runner's brain chases the fighter it names.
void nameQuarry(eng::Node& runner, int tag) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", tag);
  runner.setName(text);
}

// Re-chooses whom a runner chases: now and then player 1 outright (at most
// three runners a call, two in a two-player game), else the nearest fighter
// of player 1's side (only the two human players in a two-player game).
void chooseQuarry(const EndlessFightScene& layer, eng::Node& runner, int& picks) {
  const bool onePlayer = totalPlayersPlaying != 0;
  const int lastPick = onePlayer ? 2 : 1;
  float best = kFarAway;
  for (const eng::Ref<eng::Node>& k : layer.getChildren()) {
    const bool pulled = drawsPlayerOne();
    const int tag = k->getTag();
    if (tag == node::kPlayer1 && picks <= lastPick && pulled) {
      nameQuarry(runner, node::kPlayer1);
      ++picks;
      return;
    }
    const bool candidate =
        onePlayer ? node::isPlayerSide(tag)
                  : tag == node::kPlayer1 || (node::isPartner(player2Tag) && tag == player2Tag);
    if (!candidate) continue;
    const float d = distanceBetween(runner, *k);
    if (d < best) {
      best = d;
      nameQuarry(runner, tag);
    }
  }
}

// The partner's own slot: the one holding its identifier. A newcomer takes
// the first free partner slot, so a partner never takes over another's
// record (and bars) when the depth order has moved it ahead in child order.
// The opponent's slot is never a partner's.
size_t slotFor(const std::string& name, int partnerCount) {
  constexpr size_t kNone = kOpponentSlot;
  size_t chosen = kNone;
  for (size_t i = 0; i < kOpponentSlot && chosen == kNone; ++i)
    if (dataSet[i] && dataSet[i]->name == name) chosen = i;
  for (size_t i = 0; i < kOpponentSlot && chosen == kNone; ++i)
    if (!dataSet[i] || dataSet[i]->name.empty()) chosen = i;
  if (chosen == kNone) chosen = std::min(static_cast<size_t>(partnerCount), kOpponentSlot - 1);
  if (!dataSet[chosen]) dataSet[chosen] = makeFreshDataSet();
  return chosen;
}

// Pairs a partner with its record and its nearest enemy. The record always
// names the partner, so its status bars, its second player's buttons and the
// damage it takes find it even when no enemy is on the board; only the
// target waits for one.
void pairPartner(const EndlessFightScene& layer, eng::Node& partner, int partnerCount) {
  const int slot = static_cast<int>(slotFor(partner.getName(), partnerCount));
  DataSet& record = *dataSet[static_cast<size_t>(slot)];
  record.nodeTag = partner.getTag();
  record.name = partner.getName();
  float best = kFarAway;
  eng::Node* nearest = nullptr;
  const moves::Street street = moves::streetNow();
  const float strike = 0.5f * partner.getBoundingBox().size.width;
  for (const eng::Ref<eng::Node>& k : layer.getChildren()) {
    if (!isPartnerEnemy(*k, street, strike)) continue;
    const float d = distanceBetween(partner, *k);
    if (d >= best) continue;
    best = d;
    nearest = k.get();
    eng::debugLog("\n %s Setting %d \n", record.name.c_str(), slot);
  }
  record.target = nearest;
  // With the opponent's level cleared of enemies the partner stands idle; its
  // record keeps health, bars and credits for when an enemy shows up again.
  if (!nearest && levelValue == 6) eng::debugLog("\nResetting %d\n", slot);
}

// The enemy a partner's record sends it after: its paired target while
// runners are standing, else the opponent on the opponent's level while it
// still has health; null when there is none.
eng::Node* enemyOf(const EndlessFightScene& layer, const DataSet& record) {
  eng::Node* e = record.target.get();
  if (copDeadCountEndless > 0 && isOnBoard(layer, e) && e->getDisplayedOpacity() > 0) return e;
  const DataSet* opponent = dataSet[kOpponentSlot].get();
  if (levelValue != 6 || !opponent || opponent->health <= 0) return nullptr;
  return layer.getChildByTag(node::kVillain);
}

}  // namespace

// --- the opponent ----------------------------------------------------------------------

void EndlessFightScene::UpdateComputerOpponent(float) {
  const eng::Node* villain = getChildByTag(node::kVillain);
  if (!villain) return;
  int picks = 0;
  for (int pass = 0; pass < kTargetPasses; ++pass) {
    float best = kFarAway;
    for (const eng::Ref<eng::Node>& child : getChildren()) {
      const bool pulled = drawsPlayerOne();
      const int tag = child->getTag();
      if (tag == node::kPlayer1 && picks < kMostPlayerOnePicks && pulled) {
        computerCurrentOpponent = node::kPlayer1;
        ++picks;
        break;
      }
      if (!node::isPlayerSide(tag)) continue;
      const float d = distanceBetween(*villain, *child);
      if (d < best) {
        best = d;
        computerCurrentOpponent = tag;
      }
    }
  }
}

void EndlessFightScene::computerVillainBrain(eng::Node* fighter) {
  if (!fighter || computerCurrentOpponent == 0 || gameOverCheckEndless) return;
  const eng::Ref<DataSet> record = dataSet[kOpponentSlot];
  // A beaten opponent thinks no more, even if a stray brain call reaches it.
  if (!record || record->health <= 0) return;
  eng::Node* target = getChildByTag(computerCurrentOpponent);
  if (!target) return;
  decide(*this, *fighter, *target, record.get(), kOpponentOdds);
}

// --- the partners ----------------------------------------------------------------------

void EndlessFightScene::updateBots(float) {
  int picks = 0;
  int partnerCount = 0;
  for (const eng::Ref<eng::Node>& child : getChildren()) {
    if (isRunner(*child))
      chooseQuarry(*this, *child, picks);
    else if (node::isPartner(child->getTag()))
      pairPartner(*this, *child, partnerCount++);
  }
}

void EndlessFightScene::playersBrain(eng::Node* fighter) {
  // The second player's fighter is driven by hand.
  if (!fighter || totalPlayersPlaying == 0 || gameOverCheckEndless) return;
  updateBots(0);
  for (size_t i = 0; i < kSlotCount; ++i) {
    const eng::Ref<DataSet> record = dataSet[i];  // a move may renew the slot
    if (!record || record->nodeTag != fighter->getTag()) continue;
    const eng::Ref<eng::Node> enemy = enemyOf(*this, *record);
    if (enemy) decide(*this, *fighter, *enemy, record.get(), kPartnerOdds);
  }
}

}  // namespace zorvane

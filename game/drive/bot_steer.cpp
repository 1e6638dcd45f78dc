// bot_steer.cpp: how the bot fights. Each step a pilot looks at the street
// (the nearest standing enemy, how crowded it is, what its own meter allows),
// makes a plan (a walk key to hold, an action key to tap) in the style it was
// given, and carries it out; a held walk that stops moving the fighter is
// answered by another direction for a while, so no plan can hold a refused
// key for ever.
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/director.h"
#include "game/drive/bot.h"
#include "game/drive/bot_sight.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {
namespace {

using eng::KeyCode;

// Steps between two strikes of the expert.
constexpr uint64_t kStrikeSteps = 8;
// Idle steps a held walk may leave the fighter where it was before the bot
// tries another direction, and how long it holds that one.
constexpr uint64_t kStuckSteps = 12;
constexpr uint64_t kEscapeSteps = 30;
// Meter player 1's power needs (the display layer refuses it below); a full
// power (the meter at 100) empties it. Player 2's power has no threshold.
constexpr float kPowerMeter = 20;
constexpr float kFullMeter = 100;
// Street depth, in fighter heights, within which a power is thrown at an enemy
// (measured: wider lanes throw more often and clear stage 1 Easy most often).
constexpr float kLane = 1.0f;
// Share of that lane beyond which an enemy right across is stepped to rather
// than turned to; wider than half a step across, so one step lines it up.
constexpr float kAcrossLane = 0.4f;
// Enemies in reach that make a fighter step back or jump away.
constexpr int kCrowd = 2;
// The human style: steps from looking to acting (150 to 250 ms at 60 Hz),
// the share of plans that go wrong, and the weights of its strikes in reach.
constexpr int kReactionMinSteps = 9, kReactionMaxSteps = 15;
// Steps between two looks of the human (eight to fifteen a second).
constexpr int kLookMinSteps = 4, kLookMaxSteps = 8;
constexpr double kMistake = 0.02;
constexpr int kPunchWeight = 2, kKickWeight = 1, kJumpWeight = 1, kPowerWeight = 8;
// The human's chance to throw a power at an enemy in its lane out of reach.
constexpr double kHumanRangedPower = 0.85;
// The human's chance to strike the air to fill player 1's meter when a power needs more.
constexpr double kHumanCharge = 0.7;

}  // namespace

// Looks along the street for the nearest standing enemy (the human style only
// on the screen) and at what the fighter may do.
Bot::Look Bot::look(eng::Node* fighter, bool isPlayer1) const {
  Look seen;
  const eng::Vec2 at = fighter->getPosition();
  const eng::Size box = fighter->getBoundingBox().size;
  seen.width = eng::Director::get().getVisibleSize().width;
  seen.reach = 0.55f * box.width;
  seen.lane = kLane * box.height;
  const bool limited = orders_.style == BotStyle::Human;
  float bestCost = std::numeric_limits<float>::max();
  for (const auto& child : currentFightLayer->getChildren()) {
    if (!isStandingRunner(*child) && !opponentStanding(*child)) continue;
    if (limited && !onScreen(*currentFightLayer, *child)) continue;
    const float dx = child->getPositionX() - at.x, dy = child->getPositionY() - at.y;
    if (std::fabs(dx) < 0.6f * box.width && std::fabs(dy) < 0.3f * box.height) ++seen.crowd;
    const float cost = std::fabs(dx) + 2 * std::fabs(dy);
    if (cost < bestCost) {
      bestCost = cost;
      seen.target = child.get();
      seen.dx = dx;
      seen.dy = dy;
    }
  }
  seen.inFront = (seen.dx < 0) == fighter->isFlippedX();
  seen.idle = isIdle(fighter, isPlayer1);
  const float meter = meterOf(fighter, isPlayer1);
  seen.canPower = !isPlayer1 || meter >= kPowerMeter;
  seen.fullPower = meter >= kFullMeter;
  return seen;
}

// The pilot's keys; two players far apart walk the other way round (the pads swap then).
Bot::Pad Bot::padFor(const Pilot& pilot) const {
  Pad pad = pilot.pad;
  if (totalPlayersPlaying != 0 || !node::isPartner(player2Tag)) return pad;
  eng::Node* p1 = currentFightLayer->getChildByTag(node::kPlayer1);
  eng::Node* p2 = currentFightLayer->getChildByTag(player2Tag);
  if (p1 && p2 &&
      std::fabs(p2->getPositionX() - p1->getPositionX()) >=
          0.75f * eng::Director::get().getVisibleSize().width)
    std::swap(pad.left, pad.right);
  return pad;
}

void Bot::steer(Pilot& pilot, eng::Node* fighter, bool isPlayer1) {
  const eng::Vec2 at = fighter->getPosition();
  const bool moved = std::fabs(at.x - pilot.at.x) + std::fabs(at.y - pilot.at.y) > 0.5f;
  const bool idle = isIdle(fighter, isPlayer1);
  // Only an idle fighter walks: a strike under way holds it still by itself.
  pilot.stillSteps = moved || !idle || pilot.held == KeyCode::None ? 0 : pilot.stillSteps + 1;
  pilot.at = at;
  const Pad pad = padFor(pilot);
  if (orders_.style == BotStyle::Expert) {
    carryOut(pilot, escape(pilot, pad, planExpert(pilot, look(fighter, isPlayer1), pad)));
    return;
  }
  // The human carries out what it decided a reaction time ago; it looks
  // again every few steps, so several decisions may be on their way.
  if (pilot.pendingCount > 0 && step_ >= pilot.pending[0].at) {
    carryOut(pilot, pilot.pending[0].plan);
    std::move(pilot.pending.begin() + 1, pilot.pending.begin() + pilot.pendingCount,
              pilot.pending.begin());
    --pilot.pendingCount;
  }
  if (step_ >= pilot.nextLook && pilot.pendingCount < pilot.pending.size()) {
    pilot.pending[pilot.pendingCount++] = {
        escape(pilot, pad, planHuman(look(fighter, isPlayer1), pad)),
        step_ + uint64_t(random_.intRange(kReactionMinSteps, kReactionMaxSteps))};
    pilot.nextLook = step_ + uint64_t(random_.intRange(kLookMinSteps, kLookMaxSteps));
  }
}

// Walks to the nearest standing enemy, lines up on the street, turns to it
// and strikes; jumps away when crowded; fires the power whenever the
// fighter's own rules allow and the enemy stands in front: player 1's meter
// needs 20 and strikes charge it, player 2's power needs only an idle fighter.
Bot::Plan Bot::planExpert(Pilot& pilot, const Look& seen, const Pad& pad) {
  if (!seen.target) {
    // The wave is beaten: on along the street to the next; while it still
    // comes in, wait for it here.
    return {gameStarted || levelValue >= 6 ? pad.right : KeyCode::None, KeyCode::None};
  }
  const bool inLane = std::fabs(seen.dy) < seen.lane;
  if (!seen.canPower) {
    // Strikes charge the meter, in reach or not; crowded, first step back.
    if (seen.crowd >= kCrowd && std::fabs(seen.dx) < seen.reach) {
      Plan plan{seen.dx > 0 ? pad.left : pad.right, KeyCode::None};
      if (pilot.nextAction <= step_ && random_.intRange(0, 3) == 0) {
        plan.press = pad.jump;
        pilot.nextAction = step_ + kStrikeSteps;
      }
      return plan;
    }
    if (step_ < pilot.nextAction) return {};
    pilot.nextAction = step_ + kStrikeSteps;
    const bool kick =
        seen.inFront && inLane && std::fabs(seen.dx) < seen.reach && random_.intRange(0, 3) == 0;
    return {KeyCode::None, kick ? pad.kick : pad.punch};
  }
  // Charged: line up with the enemy, face it, and throw the power, which
  // beats runners at once.
  // An enemy nearer along the street than a strike reaches but well across
  // it is lined up with first: turning to it there only walks past it and
  // back for ever, and a power from there passes over or under it.
  const bool across =
      std::fabs(seen.dx) < seen.reach && std::fabs(seen.dy) > kAcrossLane * seen.lane;
  if (!inLane || across) return {seen.dy > 0 ? pad.up : pad.down, KeyCode::None};
  if (!seen.inFront) {
    // A step along the street turns the fighter; where the street's end
    // refuses it, the escape turns with a step across (up faces right).
    return {seen.dx > 0 ? pad.right : pad.left, KeyCode::None};
  }
  if (std::fabs(seen.dx) > 0.7f * seen.width)
    return {seen.dx > 0 ? pad.right : pad.left, KeyCode::None};
  if (!seen.idle || step_ < pilot.nextAction) return {};
  pilot.nextAction = step_ + kStrikeSteps;
  return {KeyCode::None, pad.power};
}

// A person's plan: walks up to the enemy it sees, lines up, turns to it and
// mixes punches, kicks, jumps and (when its rules allow) powers in reach;
// throws a power now and then at one in its lane further off, always when the
// meter is full; backs off or jumps away when crowded; and now and then
// presses the wrong thing.
Bot::Plan Bot::planHuman(const Look& seen, const Pad& pad) {
  if (random_.unit() < kMistake) {
    const std::array<KeyCode, 7> any = {pad.left,  pad.right, pad.up,  pad.down,
                                        pad.punch, pad.kick,  pad.jump};
    const KeyCode key = any[size_t(random_.intRange(0, int(any.size()) - 1))];
    const bool walk = key == pad.left || key == pad.right || key == pad.up || key == pad.down;
    return walk ? Plan{key, KeyCode::None} : Plan{KeyCode::None, key};
  }
  if (!seen.target) return {gameStarted || levelValue >= 6 ? pad.right : KeyCode::None};
  const bool inLane = std::fabs(seen.dy) < seen.lane;
  const bool inReach = inLane && std::fabs(seen.dx) < seen.reach;
  const KeyCode toward = seen.dx > 0 ? pad.right : pad.left;
  if (inReach && seen.crowd >= kCrowd && random_.intRange(0, 4) == 0)
    return random_.intRange(0, 1) == 0 ? Plan{KeyCode::None, pad.jump}
                                       : Plan{seen.dx > 0 ? pad.left : pad.right, KeyCode::None};
  if (inReach) {
    if (!seen.inFront) return {toward, KeyCode::None};
    if (seen.canPower && seen.fullPower) return {KeyCode::None, pad.power};
    const int power = seen.canPower ? kPowerWeight : 0;
    const int roll = random_.intRange(1, kPunchWeight + kKickWeight + kJumpWeight + power);
    if (roll <= kPunchWeight) return {KeyCode::None, pad.punch};
    if (roll <= kPunchWeight + kKickWeight) return {KeyCode::None, pad.kick};
    if (roll <= kPunchWeight + kKickWeight + kJumpWeight) return {KeyCode::None, pad.jump};
    return {KeyCode::None, pad.power};
  }
  // Lined up and facing it within a power's range: throws, or hesitates.
  if (seen.canPower && inLane && seen.inFront && std::fabs(seen.dx) < 0.7f * seen.width)
    return seen.fullPower || random_.unit() < kHumanRangedPower ? Plan{KeyCode::None, pad.power}
                                                                : Plan{};
  // Player 1's meter below what a power needs: strikes fill it, in the air too.
  if (!seen.canPower && random_.unit() < kHumanCharge)
    return {KeyCode::None, random_.intRange(0, 2) == 0 ? pad.kick : pad.punch};
  // Out of its lane it lines up first (from there a power reaches it); in its
  // lane it walks up to it, or faces it to throw.
  if (!inLane && (seen.canPower || 2 * std::fabs(seen.dy) > std::fabs(seen.dx) ||
                  std::fabs(seen.dx) < seen.reach))
    return {seen.dy > 0 ? pad.up : pad.down, KeyCode::None};
  return {toward, KeyCode::None};
}

// A walk held for kStuckSteps without moving the fighter (the street's end,
// its top or bottom, a fighter in the way) gives way to the other directions
// in turn, each held for kEscapeSteps: first the step across that faces the
// same way, then the other one, then back along the street.
Bot::Plan Bot::escape(Pilot& pilot, const Pad& pad, const Plan& plan) {
  if (step_ < pilot.escapeUntil) return {pilot.escapeKey, plan.press};
  const bool stuck =
      plan.walk != KeyCode::None && plan.walk == pilot.held && pilot.stillSteps > kStuckSteps;
  if (!stuck) {
    if (pilot.stillSteps == 0 && pilot.held == plan.walk) pilot.escapes = 0;
    return plan;
  }
  const KeyCode k = plan.walk;
  std::array<KeyCode, 3> ways{};
  if (k == pad.left || k == pad.right) {
    const KeyCode across = k == pad.right ? pad.up : pad.down;
    ways = {across, across == pad.up ? pad.down : pad.up, k == pad.right ? pad.left : pad.right};
  } else {
    const KeyCode along = k == pad.up ? pad.right : pad.left;  // up faces right, down left
    ways = {along, k == pad.up ? pad.down : pad.up, along == pad.right ? pad.left : pad.right};
  }
  pilot.escapeKey = ways[size_t(pilot.escapes++ % int(ways.size()))];
  pilot.escapeUntil = step_ + kEscapeSteps;
  pilot.stillSteps = 0;
  return {pilot.escapeKey, plan.press};
}

void Bot::carryOut(Pilot& pilot, const Plan& plan) {
  hold(pilot, plan.walk);
  if (plan.press == KeyCode::None || !tap(plan.press)) return;
  BotPresses& p = pilot.presses;
  const Pad& pad = pilot.pad;
  if (plan.press == pad.punch) ++p.punch;
  if (plan.press == pad.kick) ++p.kick;
  if (plan.press == pad.jump) ++p.jump;
  if (plan.press == pad.power) ++p.power;
}

}  // namespace zorvane

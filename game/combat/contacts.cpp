// contacts.cpp: the fight layer's contact handler. It reads the two body
// tags of a beginning contact, finds the one rule whose pair of tags matches
// (in either order) and runs it; the rules live in contact_*.cpp. Every
// contact is let through, so pushes follow the collision masks alone.
#include <array>
#include <span>

#include "engine/physics/physics_world.h"
#include "game/combat/contact_rules.h"
#include "game/combat/tags.h"

namespace zorvane {
namespace {

using contact::End;
using Rule = void (*)(EndlessFightScene&, const End&, const End&);

constexpr std::array kPropHitters = {body::kPunchBox,       body::kKickBox,
                                     body::kPlayerPower,    body::kEnemyPower,
                                     body::kPlayerBigPower, body::kEnemyBigPower};
constexpr std::array kProp = {body::kLooseProp};
constexpr std::array kPlayerPowers = {body::kPlayerPower, body::kPlayerBigPower};
constexpr std::array kEnemyPowers = {body::kEnemyPower, body::kEnemyBigPower};
constexpr std::array kPlayerSide = {body::kPlayerSideFighter};
constexpr std::array kVillainBoxes = {body::kVillainPunchBox, body::kVillainKickBox};
constexpr std::array kVillain = {body::kVillain};
constexpr std::array kPlayerBoxes = {body::kPunchBox, body::kKickBox};
constexpr std::array kRunnerBox = {body::kRunnerStrikeBox};
constexpr std::array kRunner = {body::kRunner};

// A rule runs for a pair with one tag from `x` and the other from `y`; it
// gets the bodies in that order.
struct RuleRow {
  std::span<const int> x;
  std::span<const int> y;
  Rule apply;
};

// Tried in order; the pairs never overlap, so the first match is the only one.
const std::array<RuleRow, 11> kRules = {{
    {kProp, kPropHitters, contact::propStruck},
    {kPlayerPowers, kPlayerPowers, contact::playerPowersClash},
    {kPlayerPowers, kEnemyPowers, contact::opposedPowersClash},
    {kPlayerSide, kVillainBoxes, contact::strikeOnFighter},
    {kRunner, kEnemyPowers, contact::enemyPowerOnRunner},
    {kPlayerSide, kEnemyPowers, contact::enemyPowerOnFighter},
    {kPlayerPowers, kVillain, contact::powerOnVillain},
    {kPlayerBoxes, kVillain, contact::strikeOnVillain},
    {kPlayerSide, kRunnerBox, contact::strikeOnFighter},
    {kPlayerBoxes, kRunner, contact::strikeOnRunner},
    {kPlayerPowers, kRunner, contact::powerOnRunner},
}};

bool holds(std::span<const int> tags, int tag) {
  for (int t : tags)
    if (t == tag) return true;
  return false;
}

}  // namespace

bool EndlessFightScene::onContactBegin(eng::PhysicsContact& contact) {
  eng::Node* nodeA = contact.getNodeA();
  eng::Node* nodeB = contact.getNodeB();
  if (!nodeA || !nodeB) return true;
  const End a{nodeA, &contact.getBodyA(), true};
  const End b{nodeB, &contact.getBodyB(), false};
  for (const RuleRow& rule : kRules) {
    if (holds(rule.x, a.tag()) && holds(rule.y, b.tag())) {
      rule.apply(*this, a, b);
      return true;
    }
    if (holds(rule.x, b.tag()) && holds(rule.y, a.tag())) {
      rule.apply(*this, b, a);
      return true;
    }
  }
  return true;
}

}  // namespace zorvane

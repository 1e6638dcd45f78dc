// contact_rules.h: the rules of contact resolution, one free function per
// kind of pair, and the small helpers they share (effects, removals, bars,
// defeat credits). The fight layer's contact handler (contacts.cpp) picks the
// one rule that matches the two body tags and calls it; nothing here keeps
// state of its own, everything lives on the nodes, bodies and records.
#pragma once

#include "engine/core/geometry.h"
#include "engine/core/node.h"
#include "engine/physics/physics_body.h"
#include "game/fight/endless_fight_scene.h"

namespace eng {
class ParticleSystem;
}

namespace zorvane::contact {

// One body of a contact with the node carrying it.
struct End {
  eng::Node* node;
  eng::PhysicsBody* body;
  bool first;  // reported as the contact's first body

  int tag() const { return body->getTag(); }
};

// --- rules whose victim is a fighter (contact_fighters.cpp) ---------------------------
// A strike box of the villain (302, 502) or of a runner (7689).
void strikeOnFighter(EndlessFightScene& layer, const End& fighter, const End& box);
void enemyPowerOnFighter(EndlessFightScene& layer, const End& fighter, const End& power);
void powerOnVillain(EndlessFightScene& layer, const End& power, const End& villain);
void strikeOnVillain(EndlessFightScene& layer, const End& box, const End& villain);

// --- rules whose victim is a bandit or cop (contact_runners.cpp) ----------------------
void enemyPowerOnRunner(EndlessFightScene& layer, const End& runner, const End& power);
void strikeOnRunner(EndlessFightScene& layer, const End& box, const End& runner);
void powerOnRunner(EndlessFightScene& layer, const End& power, const End& runner);

// --- clashes of powers and struck props (contact_clashes.cpp) -------------------------
void propStruck(EndlessFightScene& layer, const End& prop, const End& hitter);
void playerPowersClash(EndlessFightScene& layer, const End& first, const End& second);
void opposedPowersClash(EndlessFightScene& layer, const End& player, const End& enemy);

// --- shared helpers (contact_effects.cpp) --------------------------------------------
// Carries the burning marker: it sets what it hits on fire.
bool isBurning(const eng::Node* node);
// Position of `node` in the fight layer's space, wherever it hangs in the tree
// (a strike box is a fighter's child, a fire a runner's).
eng::Vec2 positionOnLayer(const eng::Node& layer, const eng::Node& node);
// The first record describing the fighter with this node tag, or null. No
// fighter has a tag of 0 or below: such a number (the owner of a nameless
// fire or prop) names nobody, even though unused records hold nodeTag 0.
DataSet* recordOfTag(int tag);
// Credits a defeat to the fighter whose node tag is `attackerTag`.
void creditDefeat(EndlessFightScene& layer, int attackerTag);
// Disables the body, stops the node's actions and takes it off its parent now.
void removeNow(eng::Node* node, eng::PhysicsBody* body);
// The node stays for `seconds`, then removes itself.
void removeAfter(eng::Node* node, float seconds);
// The "blast" sound of clashes and struck props.
void playBlast();
// A short burst of blood on `parent` at `at` (parent's space), scaled by `scale`.
void addBloodBurst(eng::Node* parent, eng::Vec2 at, float scale);
// The engine's fire effect on `onto`, marked burning; the caller adds a body
// or a lifetime.
eng::ParticleSystem* addFire(eng::Node* onto);
// Sets a bar's shown percentage to `value` from the next frame on.
void showOnBar(eng::Node* bar, float value);
// Pushes `node` by dx along x over `seconds`.
void knockBack(eng::Node* node, float dx, float seconds);

}  // namespace zorvane::contact

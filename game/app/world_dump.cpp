// world_dump.cpp: the world as JSON. Globals are listed in one table so a new
// one is dumped by adding a line; the fight layer's children are listed in
// their drawing order.
#include "game/app/world_dump.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_body.h"
#include "game/app/game_state.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"

namespace zorvane {
namespace {

using json = nlohmann::ordered_json;

// Turns the live game state into one nested JSON value and hashes that value's text. dumpWorld()
// reads the director's clock and geometry and calls a helper for each remaining part; the helpers
// write null where an object is absent. ordered_json keeps keys in insertion order, so moving an
// entry changes the text and with it what stateHash() returns.
json teamJson(const TeamList& team) {
  json list = json::array();
  // A null entry becomes a JSON null instead of being skipped, so an entry keeps the index it has
  // in the team; a null char pointer cannot be made into a JSON string.
  for (const char* id : team) list.push_back(id ? json(id) : json(nullptr));
  return list;
}

json sizeJson(eng::Size s) {
  return {{"width", s.width}, {"height", s.height}};
}

json pointJson(eng::Vec2 p) {
  return {{"x", p.x}, {"y", p.y}};
}

// Tag of a node the record points at, or null.
json targetJson(const eng::Ref<eng::Node>& node) {
  return node ? json(node->getTag()) : json(nullptr);
}

json childJson(const eng::Node& child) {
  const eng::Size box = child.getBoundingBox().size;
  json c = {{"tag", child.getTag()},
            {"name", child.getName()},
            {"x", child.getPositionX()},
            {"y", child.getPositionY()},
            {"width", box.width},
            {"height", box.height},
            {"flippedX", child.isFlippedX()},
            {"z", child.getLocalZOrder()},
            {"visible", child.isVisible()},
            {"opacity", child.getOpacity()},
            {"actions", child.getRunningActionTags()}};
  // The cast gives null for a child without a body as well as for a body of another type, so both
  // cases show null for bodyTag and bodyEnabled.
  const auto* body = dynamic_cast<const eng::PhysicsBody*>(child.getPhysicsBody());
  c["bodyTag"] = body ? json(body->getTag()) : json(nullptr);
  c["bodyEnabled"] = body ? json(body->isEnabled()) : json(nullptr);
  return c;
}

json timersJson(const eng::Node& node) {
  json timers = json::array();
  // Only key and interval are written, not the node's address, which could differ between two runs
  // and make equal worlds hash differently.
  for (const auto& t : eng::Director::get().getScheduler().timersOf(&node))
    timers.push_back({{"key", t.key}, {"interval", t.interval}});
  return timers;
}

json fightLayerJson() {
  const EndlessFightScene* layer = currentFightLayer;
  if (!layer) return nullptr;
  json children = json::array();
  // Walks direct children only: a node hanging under one of them, such as a fire on a fighter,
  // gets no entry of its own.
  for (const auto& child : layer->getChildren()) children.push_back(childJson(*child));
  return {{"killCount", layer->killCount},
          {"aimX", layer->aimX},
          {"aimY", layer->aimY},
          {"timers", timersJson(*layer)},
          {"children", std::move(children)}};
}

// Null means the layer does not exist, false that it exists but is hidden.
json visibility(const eng::Ref<eng::Layer>& layer) {
  return layer ? json(layer->isVisible()) : json(nullptr);
}

json hudJson() {
  const EndlessGameHud* hud = _hudEndless;
  if (!hud) return nullptr;
  return {{"fighterHealth", hud->fighterHealth},
          {"fighterPower", hud->fighterPower},
          {"gameOverLayer", visibility(hud->gameOverLayer)},
          {"stageClearLayer", visibility(hud->stageClearLayer)},
          {"saveLayer", visibility(hud->saveLayer)}};
}

}  // namespace

json dumpGlobals() {
  json g;
// The # operator takes the key from the variable's exact spelling, so gameMode, gameMODE and
// gameMOde stay three separate keys, and renaming a variable changes the hash.
#define ZORVANE_DUMP(name) g[#name] = name
#define ZORVANE_DUMP_TEAM(name) g[#name] = teamJson(name)
  ZORVANE_DUMP(gameMode);
  ZORVANE_DUMP(chosenCharacter);
  ZORVANE_DUMP(chosenDifficulty);
  ZORVANE_DUMP(player1Choosen);
  ZORVANE_DUMP(choosen);
  ZORVANE_DUMP(player2);
  ZORVANE_DUMP(gameMODE);
  ZORVANE_DUMP_TEAM(playersForwardStgChoose);
  ZORVANE_DUMP(computerNameStgChoose);
  ZORVANE_DUMP(difficultyValStgChoose);
  ZORVANE_DUMP(gameMOde);
  ZORVANE_DUMP_TEAM(playersForward);
  ZORVANE_DUMP(fighterNameAgainst);
  ZORVANE_DUMP(computerNameAgainst);
  ZORVANE_DUMP(stageNumberSet);
  ZORVANE_DUMP(difficultyValAgainst);
  ZORVANE_DUMP(fighterNameEndless);
  ZORVANE_DUMP(computerNameEndless);
  ZORVANE_DUMP_TEAM(arrList);
  ZORVANE_DUMP(difficultyLevelEndless);
  ZORVANE_DUMP(stageNumberEndless);
  ZORVANE_DUMP(totalPlayersPlaying);
  // The two pointers are recorded only as set or not, since addresses can change from run to run;
  // hudJson() and fightLayerJson() dump what they point at.
  g["_hudEndless"] = _hudEndless != nullptr;
  g["currentFightLayer"] = currentFightLayer != nullptr;
  ZORVANE_DUMP(gamePauseEndless);
  ZORVANE_DUMP(gameOverCheckEndless);
  ZORVANE_DUMP(fighterIdleEndless);
  ZORVANE_DUMP(walkingEndless);
  ZORVANE_DUMP(fighterJumpingEndless);
  ZORVANE_DUMP(upEndless);
  ZORVANE_DUMP(downEndless);
  ZORVANE_DUMP(leftEndless);
  ZORVANE_DUMP(rightEndless);
  ZORVANE_DUMP(levelValue);
  ZORVANE_DUMP(copCountEndless);
  ZORVANE_DUMP(copDeadCountEndless);
  ZORVANE_DUMP(deductCopCountEndless);
  ZORVANE_DUMP(gameStarted);
  ZORVANE_DUMP(playerValue);
  ZORVANE_DUMP(player2Tag);
  ZORVANE_DUMP(originFighterYEndless);
  ZORVANE_DUMP(originalCameraYValue);
  ZORVANE_DUMP(computerCurrentOpponent);
  ZORVANE_DUMP(comeHere);
  ZORVANE_DUMP(followMe);
  ZORVANE_DUMP(helpMe);
  ZORVANE_DUMP(stormAttack);
  ZORVANE_DUMP(usePower);
  ZORVANE_DUMP(messageCounter);
  ZORVANE_DUMP(showMessagePanel);
  ZORVANE_DUMP(progressValue);
#undef ZORVANE_DUMP_TEAM
#undef ZORVANE_DUMP
  return g;
}

json dumpDataSets() {
  json records = json::array();
  for (const auto& r : dataSet) {
    // An empty slot still takes its place as null, so index i in the output is slot i of dataSet.
    if (!r) {
      records.push_back(nullptr);
      continue;
    }
    records.push_back({{"target", targetJson(r->target)},
                       {"nodeTag", r->nodeTag},
                       {"kindTag", r->kindTag},
                       {"ready", r->ready},
                       {"punching", r->punching},
                       {"kicking", r->kicking},
                       {"powering", r->powering},
                       {"jumping", r->jumping},
                       {"running", r->running},
                       {"powerStarted", r->powerStarted},
                       {"name", r->name},
                       {"healthBar", bool(r->healthBar)},
                       {"powerBar", bool(r->powerBar)},
                       {"power", r->power},
                       {"health", r->health},
                       {"gotHit", r->gotHit},
                       {"onGround", r->onGround},
                       {"hitsLanded", r->hitsLanded}});
  }
  return records;
}

// Time and frame are part of the document, so hashes compare meaningfully only at the same step:
// an otherwise unchanged world gives a different text one frame later.
json dumpWorld() {
  auto& director = eng::Director::get();
  const eng::Scene* scene = director.getRunningScene();
  return {{"time", director.getTime()},
          {"frame", director.getFrame()},
          {"visibleSize", sizeJson(director.getVisibleSize())},
          {"visibleOrigin", pointJson(director.getVisibleOrigin())},
          {"windowSize", sizeJson(director.getWindowSize())},
          {"scene", scene ? json(scene->getName()) : json(nullptr)},
          {"globals", dumpGlobals()},
          {"fightLayer", fightLayerJson()},
          {"hud", hudJson()},
          {"dataSet", dumpDataSets()}};
}

uint64_t fnv1a64(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    // Plain char may be signed: without the cast, byte 0xE9 would then widen to 0xFFFFFFFFFFFFFFE9
    // and flip the upper 56 bits of the hash as well.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

uint64_t stateHash() {
  // An indent of -1 puts everything on one line. The replace handler substitutes U+FFFD for
  // invalid UTF-8 in a name, where the default handler would throw.
  return fnv1a64(dumpWorld().dump(-1, ' ', false, json::error_handler_t::replace));
}

std::string formatStateHash(uint64_t hash) {
  char text[17];
  // Zero padding keeps the width fixed: 0x1f becomes 000000000000001f, which with the terminator
  // fills the 17 chars exactly.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace zorvane

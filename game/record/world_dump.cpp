// world_dump.cpp: the world as JSON. The world is described once, to a
// writer: one builds the JSON document (--dump), the other hashes its compact
// text as it is written (the state hash), so both always cover the same
// fields in the same order. Globals are listed in one table so a new one is
// dumped by adding a line; the fight layer's children are listed in their
// drawing order.
#include "game/record/world_dump.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_body.h"
#include "game/fight/endless_fight_scene.h"
#include "game/hud/endless_game_hud.h"
#include "game/record/json_hash.h"
#include "game/state/game_state.h"

namespace zorvane {
namespace {

using json = nlohmann::ordered_json;

// Builds the document the writer's calls describe.
class JsonTreeWriter {
 public:
  // The new container is put into the tree first and filled through the pointer on the stack. By
  // the time endObject() or endArray() pops it, its parent already holds the finished content and
  // nothing is left to attach.
  void beginObject() { open(json::object()); }
  void endObject() { stack_.pop_back(); }
  void beginArray() { open(json::array()); }
  void endArray() { stack_.pop_back(); }
  // Only one pending name is kept. That is enough because open() uses it up through slot() before
  // a nested key() replaces it, so each key must be followed by its one value before the next key.
  void key(std::string_view name) { key_ = name; }
  void null() { slot() = nullptr; }
  void boolean(bool b) { slot() = b; }
  void integer(int64_t n) { slot() = n; }
  void unsignedInteger(uint64_t n) { slot() = n; }
  // Floats arrive widened to double, so 0.1f appears in the document as 0.10000000149011612.
  void number(double x) { slot() = x; }
  void text(std::string_view s) { slot() = std::string(s); }
  // Leaves root_ moved from, so it is called once, after the last container has been closed.
  json take() { return std::move(root_); }

 private:
  // Where the next value goes: the root, the member named by the last key,
  // or a new element at the end of the open array.
  json& slot() {
    // With no container open, the value becomes the whole document; a second value written at this
    // level would replace the first.
    if (stack_.empty()) return root_;
    json& top = *stack_.back();
    if (top.is_object()) return top[key_];
    // The null is a placeholder: the caller assigns the real value through the returned reference.
    top.push_back(nullptr);
    return top.back();
  }
  void open(json empty) {
    json& at = slot();
    at = std::move(empty);
    stack_.push_back(&at);  // stays valid: its container grows only once it is closed
  }

  json root_;
  std::vector<json*> stack_;
  std::string key_;
};

// One value as the JSON library stores it: booleans, signed and unsigned
// integers, every float as a double, and text (names and character buffers).
template <class W, class T>
void value(W& w, const T& v) {
  // The bool test has to come first, because bool also counts as an unsigned integral type and a
  // flag would otherwise be written as 0 or 1.
  if constexpr (std::is_same_v<T, bool>)
    w.boolean(v);
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
    w.integer(v);
  else if constexpr (std::is_integral_v<T>)
    w.unsignedInteger(v);
  else if constexpr (std::is_floating_point_v<T>)
    w.number(static_cast<double>(v));
  else
    w.text(std::string_view(v));
}

// Taking v by reference keeps a NameBuffer's array type. value() then views it as text up to the
// terminator, so bytes left behind a shorter name never reach the dump or the hash.
template <class W, class T>
void field(W& w, std::string_view name, const T& v) {
  w.key(name);
  value(w, v);
}

template <class W>
void writeTeam(W& w, const TeamList& team) {
  w.beginArray();
  // A null entry is written as null and the loop goes on, so the array has seven elements and
  // shows whatever stands behind the end entry too.
  for (const char* id : team) id ? w.text(id) : w.null();
  w.endArray();
}

template <class W>
void writeSize(W& w, eng::Size s) {
  w.beginObject();
  field(w, "width", s.width);
  field(w, "height", s.height);
  w.endObject();
}

template <class W>
void writePoint(W& w, eng::Vec2 p) {
  w.beginObject();
  field(w, "x", p.x);
  field(w, "y", p.y);
  w.endObject();
}

// Tag of a node the record points at, or null.
template <class W>
void writeTarget(W& w, const eng::Ref<eng::Node>& node) {
  node ? w.integer(node->getTag()) : w.null();
}

template <class W>
void writeChild(W& w, const eng::Node& child) {
  const eng::Size box = child.getBoundingBox().size;
  w.beginObject();
  field(w, "tag", child.getTag());
  field(w, "name", child.getName());
  field(w, "x", child.getPositionX());
  field(w, "y", child.getPositionY());
  field(w, "width", box.width);
  field(w, "height", box.height);
  field(w, "flippedX", child.isFlippedX());
  field(w, "z", child.getLocalZOrder());
  field(w, "visible", child.isVisible());
  field(w, "opacity", child.getOpacity());
  // Only the tags of running actions are recorded. How far an action has got shows up only through
  // its effect on the other fields.
  w.key("actions");
  w.beginArray();
  for (const int tag : child.getRunningActionTags()) w.integer(tag);
  w.endArray();
  // The cast gives null both for a child without a body and for a body of another type. Both body
  // keys are written in either case, so each child has the same members.
  const auto* body = dynamic_cast<const eng::PhysicsBody*>(child.getPhysicsBody());
  w.key("bodyTag");
  body ? w.integer(body->getTag()) : w.null();
  w.key("bodyEnabled");
  body ? w.boolean(body->isEnabled()) : w.null();
  w.endObject();
}

template <class W>
void writeTimers(W& w, const eng::Node& node) {
  w.beginArray();
  // The order the scheduler returns is kept and therefore counts in the hash. The time left until
  // a timer fires is not written.
  for (const auto& t : eng::Director::get().getScheduler().timersOf(&node)) {
    w.beginObject();
    field(w, "key", t.key);
    field(w, "interval", t.interval);
    w.endObject();
  }
  w.endArray();
}

template <class W>
void writeFightLayer(W& w) {
  const EndlessFightScene* layer = currentFightLayer;
  // Outside a fight the value is null. Something must be written on this path as well, because the
  // caller has already announced the key.
  if (!layer) return w.null();
  w.beginObject();
  field(w, "killCount", layer->killCount);
  field(w, "aimX", layer->aimX);
  field(w, "aimY", layer->aimY);
  w.key("timers");
  // Asks for the layer's own timers only; writeChild() does not list those of the children.
  writeTimers(w, *layer);
  w.key("children");
  w.beginArray();
  for (const auto& child : layer->getChildren()) writeChild(w, *child);
  w.endArray();
  w.endObject();
}

template <class W>
void writeVisibility(W& w, std::string_view name, const eng::Ref<eng::Layer>& layer) {
  w.key(name);
  // Null means the overlay does not exist, which stays distinct from false for one that exists but
  // is hidden.
  layer ? w.boolean(layer->isVisible()) : w.null();
}

template <class W>
void writeHud(W& w) {
  const EndlessGameHud* hud = _hudEndless;
  if (!hud) return w.null();
  w.beginObject();
  field(w, "fighterHealth", hud->fighterHealth);
  field(w, "fighterPower", hud->fighterPower);
  writeVisibility(w, "gameOverLayer", hud->gameOverLayer);
  writeVisibility(w, "stageClearLayer", hud->stageClearLayer);
  writeVisibility(w, "saveLayer", hud->saveLayer);
  w.endObject();
}

template <class W>
void writeGlobals(W& w) {
  w.beginObject();
// The key is the variable's own spelling. Renaming a variable or moving its line changes the
// written text, and so the state hash, even when the values are equal.
#define ZORVANE_DUMP(name) field(w, #name, name)
// Team lists need their own form because value() cannot write an array of pointers.
#define ZORVANE_DUMP_TEAM(name) (w.key(#name), writeTeam(w, name))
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
  // The two layer pointers are written as present or not. An address would differ from run to run
  // and make equal worlds hash differently; their contents go under "hud" and "fightLayer".
  field(w, "_hudEndless", _hudEndless != nullptr);
  field(w, "currentFightLayer", currentFightLayer != nullptr);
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
  w.endObject();
}

// A field of DataSet reaches the dump and the hash only if it is listed here.
template <class W>
void writeRecord(W& w, const DataSet& r) {
  w.beginObject();
  w.key("target");
  writeTarget(w, r.target);
  field(w, "nodeTag", r.nodeTag);
  field(w, "kindTag", r.kindTag);
  field(w, "ready", r.ready);
  field(w, "punching", r.punching);
  field(w, "kicking", r.kicking);
  field(w, "powering", r.powering);
  field(w, "jumping", r.jumping);
  field(w, "running", r.running);
  field(w, "powerStarted", r.powerStarted);
  field(w, "name", r.name);
  // The bars are nodes, so only their presence is noted; the amounts are in "power" and "health"
  // below.
  field(w, "healthBar", bool(r.healthBar));
  field(w, "powerBar", bool(r.powerBar));
  field(w, "power", r.power);
  field(w, "health", r.health);
  field(w, "gotHit", r.gotHit);
  field(w, "onGround", r.onGround);
  field(w, "hitsLanded", r.hitsLanded);
  w.endObject();
}

template <class W>
void writeDataSets(W& w) {
  w.beginArray();
  // An empty slot keeps its place as null, so the array index equals the slot number and element 6
  // is the opponent's.
  for (const auto& r : dataSet) r ? writeRecord(w, *r) : w.null();
  w.endArray();
}

template <class W>
void writeWorld(W& w) {
  auto& director = eng::Director::get();
  const eng::Scene* scene = director.getRunningScene();
  w.beginObject();
  // Clock and frame are part of the text, so the same state reached on different frames gives
  // different hashes.
  field(w, "time", director.getTime());
  field(w, "frame", director.getFrame());
  w.key("visibleSize");
  writeSize(w, director.getVisibleSize());
  w.key("visibleOrigin");
  writePoint(w, director.getVisibleOrigin());
  w.key("windowSize");
  writeSize(w, director.getWindowSize());
  w.key("scene");
  scene ? w.text(scene->getName()) : w.null();
  w.key("globals");
  writeGlobals(w);
  w.key("fightLayer");
  writeFightLayer(w);
  w.key("hud");
  writeHud(w);
  w.key("dataSet");
  writeDataSets(w);
  w.endObject();
}

template <void (*Write)(JsonTreeWriter&)>
json build() {
  // A new writer for each call starts with an empty stack, so the first value written becomes the
  // root.
  JsonTreeWriter w;
  Write(w);
  return w.take();
}

}  // namespace

json dumpGlobals() {
  return build<writeGlobals<JsonTreeWriter>>();
}

json dumpDataSets() {
  return build<writeDataSets<JsonTreeWriter>>();
}

json dumpWorld() {
  return build<writeWorld<JsonTreeWriter>>();
}

// The exclusive-or comes before the multiplication, as FNV-1a requires; the unsigned product wraps
// modulo 2^64 by design. Empty input returns kFnvOffset.
uint64_t fnv1a64(std::string_view bytes) {
  uint64_t hash = kFnvOffset;
  for (const char c : bytes) {
    // Where plain char is signed, a byte such as 0xE9 would otherwise be sign-extended and flip
    // the upper 56 bits of the hash as well.
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  return hash;
}

// Runs the same writeWorld() as dumpWorld(), so a field added there enters the hash too, and
// hashes stored earlier stop matching.
uint64_t stateHash() {
  JsonHashWriter w;
  writeWorld(w);
  return w.hash();
}

std::string formatStateHash(uint64_t hash) {
  // Sixteen digits and the terminator. The padding keeps the length fixed: 255 becomes
  // "00000000000000ff".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace zorvane

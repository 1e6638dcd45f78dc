// animation_library.cpp: every frame animation of the fight, built from the
// sprite sheets when the fight layer starts and kept in the animation cache
// under its key. A fighter's keys are its identifier followed by an action
// word ("girlpunch"), so one move routine drives every fighter.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/media/animation_cache.h"
#include "engine/media/sprite_frame.h"
#include "engine/media/texture_cache.h"
#include "game/fight/endless_fight_scene.h"

namespace zorvane {
namespace {

// Turns sprite sheets into cached animations, which the move and reaction code later fetches by
// key. loadFightContent drives it: first the fighters named in arrList, then the cop and bandit
// sets, which load whatever the list holds. Each loader supplies a frame range, a delay and a key
// to a shared row helper, which registers the sheet, builds the frame names and stores the result.
// Difficulty is read while loading, so a later change leaves the stored timings as they are until
// the rows are loaded again.
constexpr int kBrutal = 4;

bool brutal() {
  return difficultyLevelEndless == kBrutal;
}

// printf-style formatting into a bounded name, as the sheet and frame names are.
std::string format(const char* pattern, const char* id, int number = 0) {
  // snprintf cuts a longer name to kNameCapacity - 1 characters and still terminates it, so an
  // overlong id gives a wrong name, not an overrun. A pattern without %d ignores `number`.
  char buffer[kNameCapacity];
  std::snprintf(buffer, sizeof buffer, pattern, id, number);
  return buffer;
}

std::string formatNumber(const char* pattern, int number) {
  char buffer[kNameCapacity];
  std::snprintf(buffer, sizeof buffer, pattern, number);
  return buffer;
}

void addSheet(const std::string& plist, const std::string& picture) {
  eng::SpriteFrameCache::get().addSpriteFramesWithFile(plist, picture);
  eng::TextureCache::get().addImage(picture);
}

void store(const std::vector<std::string>& frames, float delay, const std::string& key) {
  eng::AnimationCache::get().addAnimation(eng::createAnimationFromFrameNames(frames, delay), key);
}

// One fighter animation: frames `first`..`last` of "<id><word><n>.png".
void loadFighterRow(const char* id, const char* word, int first, int last, float delay,
                    const char* keyWord) {
  // The sheet goes in before store, which looks its frames up by name.
  addSheet(format("images/%s.plist", id), format("images/%s.png", id));
  std::vector<std::string> frames;
  // `word` becomes part of a printf pattern, so it must hold no percent sign. For "girl" and
  // "kick" the pattern is "%skick%d.png", giving girlkick1.png to girlkick3.png.
  const std::string framePattern = std::string("%s") + word + "%d.png";
  for (int n = first; n <= last; ++n) frames.push_back(format(framePattern.c_str(), id, n));
  store(frames, delay, format((std::string("%s") + keyWord).c_str(), id));
}

// Unlike a fighter row, `key` is used whole with no identifier in front, and `framePattern` must
// contain exactly one %d.
void loadStickRow(const char* sheet, const char* framePattern, int first, int last, float delay,
                  const char* key) {
  addSheet(std::string("images/cops/") + sheet + ".plist",
           std::string("images/cops/") + sheet + ".png");
  std::vector<std::string> frames;
  for (int n = first; n <= last; ++n) frames.push_back(formatNumber(framePattern, n));
  store(frames, delay, key);
}

// A got-hit reaction: the first hit frame shown three times.
void loadStickGotHit(const char* sheet, const char* frame, const char* key) {
  addSheet(std::string("images/cops/") + sheet + ".plist",
           std::string("images/cops/") + sheet + ".png");
  store({frame, frame, frame}, 0.1f, key);
}

}  // namespace

void EndlessFightScene::loadFightContent() {
  for (const char* id : arrList) {
    // The null test has to come first, since a string_view cannot be built from null. Empty and
    // one-character entries are skipped as well.
    if (!id || std::string_view(id).size() <= 1) continue;
    loadFighterAnimations(id);
    eng::debugLog("Loaded Animation for %s\n", id);
  }
  loadStickCopRun();
  loadStickCopIdle();
  loadStickCopHit();
  loadStickCopGotHit();
  loadStickCopGotDead();
  loadStickBanditRun();
  loadStickBanditIdle();
  loadStickBanditHit();
  loadStickBanditGotHit();
  loadStickBanditGotDead();
  loadStickBanditPower();
}

void EndlessFightScene::loadFighterAnimations(const char* id) {
  loadFighterIdle(id);
  loadFighterWalk(id);
  loadFighterKick(id);
  loadFighterPunch(id);
  loadFighterPower(id);
  loadFighterPower3(id);
  loadFighterJump(id);
  loadFighterPowerHit(id);
  loadFighterKickHit(id);
  loadFighterLost(id);
}

void EndlessFightScene::loadFighterIdle(const char* id) {
  loadFighterRow(id, "idle", 1, 4, 0.12f, "idle");
  eng::debugLog("%s  ..\n", id);
}

void EndlessFightScene::loadFighterWalk(const char* id) {
  loadFighterRow(id, "walk", 1, 5, 0.045f, "walk");
  eng::debugLog("%s\n", id);
}

void EndlessFightScene::loadFighterPower(const char* id) {
  // Six frames last 0.6 s, or 0.96 s at the brutal level.
  loadFighterRow(id, "power", 1, 6, brutal() ? 0.16f : 0.1f, "power");
  eng::debugLog("%s\n", id);
}

void EndlessFightScene::loadFighterPower3(const char* id) {
  // Reuses the frames of "power" at 0.04 s each, 0.24 s in all, under its own key so both speeds
  // stay available.
  loadFighterRow(id, "power", 1, 6, 0.04f, "powerQuick");
  eng::debugLog("%s\n", id);
}

void EndlessFightScene::loadFighterKick(const char* id) {
  loadFighterRow(id, "kick", 1, 3, brutal() ? 0.06f : 0.05f, "kick");
}

void EndlessFightScene::loadFighterPunch(const char* id) {
  // Brutal shortens the punch from 0.12 s to 0.08 s, while it lengthens the kick from 0.15 s to
  // 0.18 s.
  loadFighterRow(id, "punch", 1, 2, brutal() ? 0.04f : 0.06f, "punch");
}

void EndlessFightScene::loadFighterJump(const char* id) {
  loadFighterRow(id, "jump", 1, 5, brutal() ? 0.075f : 0.1f, "jump");
}

void EndlessFightScene::loadFighterPowerHit(const char* id) {
  // The hop in the power-hit reactions takes its length from this row: 4 frames of 0.4 s make 1.6
  // s, so 0.8 s up and 0.8 s down.
  loadFighterRow(id, "powerhit", 1, 4, 0.4f, "powerhit");
}

void EndlessFightScene::loadFighterKickHit(const char* id) {
  loadFighterRow(id, "kickhit", 1, 3, 0.1f, "kickhit");
}

// The lost animation is the sheet's lost frame number 2 alone.
void EndlessFightScene::loadFighterLost(const char* id) {
  loadFighterRow(id, "lost", 2, 2, 0.2f, "lost");
}

void EndlessFightScene::loadStickBanditRun() {
  loadStickRow("banditStick", "banditrun%d.png", 1, 10, 0.08f, "banditRun");
}
void EndlessFightScene::loadStickBanditIdle() {
  loadStickRow("banditStick", "banditidle%d.png", 1, 4, 0.1f, "banditIdle");
}
void EndlessFightScene::loadStickBanditHit() {
  loadStickRow("banditStick", "bandithitting%d.png", 1, 4, 0.08f, "banditHit");
}
void EndlessFightScene::loadStickBanditGotHit() {
  loadStickGotHit("banditStick", "bandithit1.png", "banditGotHit");
}
void EndlessFightScene::loadStickBanditGotDead() {
  loadStickRow("banditStick", "bandithit%d.png", 1, 3, 0.15f, "banditGotDead");
}
void EndlessFightScene::loadStickBanditPower() {
  // makeBanditPower times its throw from this length: 1.2 s / 1.4 puts it about 0.86 s in, and the
  // idle follows 0.6 s later.
  loadStickRow("banditStick", "banditpower%d.png", 1, 3, 0.4f, "banditPower");
}
void EndlessFightScene::loadStickCopRun() {
  loadStickRow("copStick", "copStickRun%d.png", 1, 10, 0.08f, "copRun");
}
void EndlessFightScene::loadStickCopIdle() {
  loadStickRow("copStick", "copStickIdle%d.png", 1, 4, 0.1f, "copIdle");
}
void EndlessFightScene::loadStickCopHit() {
  // The strike window scales with this row. At 0.32 s, the box opens at 0.16 s and closes at about
  // 0.22 s.
  loadStickRow("copStick", "copStickhitting%d.png", 1, 4, 0.08f, "copHit");
}
void EndlessFightScene::loadStickCopGotHit() {
  loadStickGotHit("copStick", "copStickhit1.png", "copGotHit");
}
void EndlessFightScene::loadStickCopGotDead() {
  loadStickRow("copStick", "copStickhit%d.png", 1, 3, 0.15f, "copGotDead");
}

}  // namespace zorvane

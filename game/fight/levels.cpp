// levels.cpp: the level machine of a stage, run by the fight's 5 s timer.
// Five waves of bandits and cops are crossed one by one (banner, go-arrow,
// barrier one screen further, new drums and cannons, a heal from the fourth
// level on); after the fifth the computer opponent enters, and beating it
// clears the stage: the progress files count the clear and the kills, and the
// stage-cleared panel shows the scores.
// Depends on the fight layer's props, barriers and cannons, the display
// layer's bars and panels, the progress files, the sound engine and the bridge.
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/sound_engine.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/media/label.h"
#include "engine/media/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/media/texture_cache.h"
#include "game/combat/tags.h"
#include "game/fight/endless_fight_scene.h"
#include "game/fight/levels.h"
#include "game/hud/endless_game_hud.h"
#include "game/hud/hud_layout.h"
#include "game/platform/bridge.h"
#include "game/progress/progress_files.h"

namespace zorvane {
namespace {

constexpr const char* kFont = "fonts/Marker Felt.TTF";
constexpr float kBannerSize = 120;
constexpr float kScoreSize = 55;
constexpr const char* kStageClearedText = "Stage Cleared";
constexpr const char* kHealSparkle = "powerParticles/magicHeal1.plist";
constexpr const char* kMoveAheadPicture = "images/messages/MoveAhead.png";
constexpr const char* kClearedMusic = "sounds/bluepower.mp3";
constexpr int kOpponentLevel = 6;
constexpr int kClearedLevel = 7;
constexpr float kHealAmount = 30;

// Cannons dropped at each crossing into levels 2 to 5, by stage (rows) and
// difficulty (columns: Easy, Medium, Hard, Brutal).
constexpr std::array<std::array<int, 4>, 7> kCrossingCannons = {{
    {0, 1, 2, 3},
    {0, 1, 2, 3},
    {0, 2, 2, 3},
    {0, 2, 2, 3},
    {0, 2, 2, 3},
    {0, 2, 3, 4},
    {0, 3, 4, 5},
}};

// A big red message in the middle of the display layer that fades out.
void showBanner(EndlessGameHud& hud, const char* text, double wait) {
  const hud::Screen s = hud::screen();
  auto banner = eng::Label::createWithTTF(text, kFont, kBannerSize, eng::TextHAlignment::Center);
  banner->setColor(eng::kRed);
  banner->setPosition(s.ox + 0.5f * s.W, s.oy + 0.4f * s.H);
  banner->runAction(eng::Sequence::create({eng::DelayTime::create(wait), eng::FadeOut::create(2)}));
  hud.addChild(banner.get(), 10);
}

// The heal sparkle on a fighter, for 3 s.
void addHealSparkle(eng::Node& fighter) {
  auto sparkle = eng::ParticleSystem::create(kHealSparkle);
  sparkle->setScale(fighter.getBoundingBox().size.height * 0.8f / 100);
  const eng::Size c = fighter.getContentSize();
  sparkle->setPosition(c.width / 2, c.height / 2);
  sparkle->runAction(eng::Sequence::create({eng::DelayTime::create(3), eng::RemoveSelf::create()}));
  fighter.addChild(sparkle.get());
}

float healed(float health) {
  return std::min(health + kHealAmount, 100.0f);
}

// Every standing fighter of the fight gains health, player 1 too.
void healTeam(EndlessFightScene& layer) {
  for (const auto& record : dataSet) {
    if (!record || record->health <= 0 || record->nodeTag == 0) continue;
    record->health = healed(record->health);
    if (record->healthBar) record->healthBar->runAction(eng::ProgressTo::create(0, record->health));
    if (eng::Node* fighter = layer.getChildByTag(record->nodeTag)) addHealSparkle(*fighter);
  }
  eng::Node* player1 = layer.getChildByTag(node::kPlayer1);
  EndlessGameHud* hud = _hudEndless;
  if (player1 && hud && hud->fighterHealth > 0) {
    hud->fighterHealth = healed(hud->fighterHealth);
    if (hud->fighterHealthBar)
      hud->fighterHealthBar->runAction(eng::ProgressTo::create(0, hud->fighterHealth));
    addHealSparkle(*player1);
  }
  eng::SoundEngine::get().playEffect("sounds/repo4.mp3");
}

// "Move ahead" over player 1's head for 2 s, then fading out.
void showMoveAhead(eng::Node& player1) {
  const eng::Size c = player1.getContentSize();
  auto message = eng::Sprite::create(kMoveAheadPicture);
  EndlessFightScene::resizeSprite(message.get(), c.width, c.width * 0.9f);
  message->setPosition(c.width / 2, c.height + message->getBoundingBox().size.height / 2);
  message->runAction(eng::Sequence::create(
      {eng::DelayTime::create(2), eng::FadeOut::create(2), eng::RemoveSelf::create()}));
  player1.addChild(message.get(), 2, ui::kMoveAheadPicture);
}

void levelBannerText(int level, char (&text)[32]) {
  std::snprintf(text, sizeof text, "Level %d", level);
}

void resetWaveCounters() {
  deductCopCountEndless = 0;
  copDeadCountEndless = 0;
  copCountEndless = 0;
}

// The wave of the current level is beaten: on to `next` (2 to 5).
void crossToLevel(EndlessFightScene& layer, int next) {
  EndlessGameHud* hud = _hudEndless;
  if (hud && hud->goArrow)
    hud->goArrow->runAction(eng::Sequence::create(
        {eng::FadeIn::create(0.1), eng::Blink::create(8, 4), eng::FadeOut::create(3)}));
  levelValue = next;
  resetWaveCounters();
  gameStarted = false;
  if (hud) {
    char text[32];
    levelBannerText(next, text);
    showBanner(*hud, text, 3);
  }
  if (next >= 4) healTeam(layer);
  if (eng::Node* player1 = layer.getChildByTag(node::kPlayer1)) showMoveAhead(*player1);
  layer.buildRightBarrier();
  for (int i = next == 3 ? 1 : 2; i > 0; --i) layer.drawProp();
  for (int i = crossingCannonCount(stageNumberEndless, difficultyLevelEndless); i > 0; --i)
    layer.dropCannon();
}

// The fifth wave is beaten: the stage's opponent enters; the wave counters stay.
void bringInOpponent(EndlessFightScene& layer) {
  auto& sound = eng::SoundEngine::get();
  sound.setBackgroundMusicVolume(0.3f);
  sound.playEffect("sounds/destroyyou.mp3");
  layer.createEndlessComputer();  // still on level 5 while the opponent is built
  levelValue = kOpponentLevel;
  layer.buildRightBarrier();
}

void scoreText(int score, char (&text)[32]) {
  std::snprintf(text, sizeof text, "Score - %d", score);
}

bool isPartnerRecord(const DataSet* record) {
  return record && record->nodeTag >= node::kFirstPartner && record->nodeTag <= node::kLastPartner;
}

// --- the panel's score labels, made ahead ------------------------------------------
// The opponent falls up to 5 s before the level check clears the stage. In
// the steps between, the panel's score labels are made for the scores as
// they stand, one a step; the clear takes each label whose text still
// matches instead of rendering it in its own step, and renders the others.
// Labels only: nothing of the world changes.

constexpr size_t kMostScoresAhead = kSlotCount + 1;  // every partner and the kill score

std::vector<eng::Ref<eng::Label>>& scoresMadeAhead() {
  static std::vector<eng::Ref<eng::Label>> made;
  return made;
}

eng::Ref<eng::Label> makeScoreLabel(const char* text) {
  auto label = eng::Label::createWithTTF(text, kFont, kScoreSize, eng::TextHAlignment::Center);
  label->setColor(eng::kWhite);
  return label;
}

// The scores the panel would show now, partners first, as `visit` sees them;
// stops early when `visit` returns false.
template <class Visit>
void visitPanelScores(const EndlessFightScene& layer, Visit&& visit) {
  for (const auto& record : dataSet)
    if (isPartnerRecord(record.get()) && !visit(record->hitsLanded)) return;
  visit(layer.killCount);
}

// Run every step: while the fallen opponent waits for the level check,
// drops labels no score shows any more and makes the first one missing.
void makeScoresAhead() {
  auto& made = scoresMadeAhead();
  const DataSet* opponent = dataSet[kOpponentSlot].get();
  const EndlessFightScene* layer = currentFightLayer;
  if (!layer || levelValue != kOpponentLevel || gameOverCheckEndless || !opponent ||
      opponent->health > 0)
    return;
  std::array<bool, kMostScoresAhead> claimed{};
  const char* missing = nullptr;
  char texts[kMostScoresAhead][32];
  size_t wanted = 0;
  visitPanelScores(*layer, [&](int score) {
    if (wanted == kMostScoresAhead) return false;
    char(&text)[32] = texts[wanted++];
    scoreText(score, text);
    for (size_t i = 0; i < made.size() && i < claimed.size(); ++i)
      if (!claimed[i] && made[i]->getString() == text) {
        claimed[i] = true;
        return true;
      }
    if (!missing) missing = text;
    return true;
  });
  for (size_t i = made.size(); i-- > 0;)
    if (i >= claimed.size() || !claimed[i]) made.erase(made.begin() + static_cast<long>(i));
  if (missing && made.size() < kMostScoresAhead) made.push_back(makeScoreLabel(missing));
}

// The label showing `score`: one made ahead with that text, or a new one.
eng::Ref<eng::Label> scoreLabel(int score, float x, float y) {
  char text[32];
  scoreText(score, text);
  auto& made = scoresMadeAhead();
  eng::Ref<eng::Label> label;
  if (auto it = std::find_if(made.begin(), made.end(),
                             [&](const auto& l) { return l->getString() == text; });
      it != made.end()) {
    label = *it;
    made.erase(it);
  } else {
    label = makeScoreLabel(text);
  }
  label->setPosition(x, y);
  return label;
}

// The partners' scores beside their rows, and the team's kill score on top.
void addPartnerScores(eng::Layer& panel) {
  const hud::Screen s = hud::screen();
  for (size_t i = 1; i <= dataSet.size(); ++i) {
    const DataSet* record = dataSet[i - 1].get();
    if (!isPartnerRecord(record)) continue;
    const float y = hud::clearedRowY(static_cast<float>(i));
    panel.addChild(scoreLabel(record->hitsLanded, s.ox + 0.6f * s.W, y).get(), 50);
  }
}

void addKillScore(eng::Layer& panel, int kills) {
  const hud::Screen s = hud::screen();
  auto label = scoreLabel(kills, s.ox + 0.6f * s.W, s.oy + 0.75f * s.H);
  label->runAction(eng::RepeatForever::create(eng::Sequence::create(
      {eng::TintTo::create(1, eng::kRed), eng::TintTo::create(1, eng::kWhite)})));
  panel.addChild(label.get(), 50);
}

// The opponent is beaten: the fight ends as a win and the progress is kept.
void clearStage(EndlessFightScene& layer) {
  levelValue = kClearedLevel;
  resetWaveCounters();
  gameOverCheckEndless = true;
  const std::string stageFile = progress::stageFileName(stageNumberEndless);
  if (stageFile.empty()) {
    eng::warnLog("levels: stage %d has no progress file; its clear is not counted",
                 stageNumberEndless);
    progress::addToProgress(progress::kKillCountFile, layer.killCount);
  } else {
    // Together, so that a kill between the two writes cannot keep one of them.
    progress::addToProgressTogether({{stageFile, 1}, {progress::kKillCountFile, layer.killCount}});
  }
  EndlessGameHud* hud = _hudEndless;
  if (hud) showBanner(*hud, kStageClearedText, 5);
  eng::Layer* panel = hud ? hud->stageClearLayer.get() : nullptr;
  if (panel) {
    hud->showEndPanel(*panel);
    addPartnerScores(*panel);
  }
  if (panel) addKillScore(*panel, layer.killCount);
  auto& sound = eng::SoundEngine::get();
  sound.stopBackgroundMusic();
  sound.stopAllEffects();
  sound.playBackgroundMusic(kClearedMusic, false);
  showAd("abc");
  scoresMadeAhead().clear();
}

}  // namespace

int waveThreshold(int level, int stage) {
  return 3 * stage + 8 * level;
}

int crossingCannonCount(int stage, int difficulty) {
  if (stage < 1 || stage > 7 || difficulty < 1 || difficulty > 4) return 0;
  return kCrossingCannons[static_cast<size_t>(stage - 1)][static_cast<size_t>(difficulty - 1)];
}

std::vector<std::function<void()>> EndlessFightScene::levelMomentPieces() {
  std::vector<std::function<void()>> pieces;
  for (int level = 2; level < kOpponentLevel; ++level)
    pieces.emplace_back([level] {
      char text[32];
      levelBannerText(level, text);
      eng::Label::prepareTTF(text, kFont, kBannerSize);
    });
  pieces.emplace_back([] { eng::Label::prepareTTF(kStageClearedText, kFont, kBannerSize); });
  // The scores' numbers vary: the font is opened and its digits drawn once.
  pieces.emplace_back([] { eng::Label::prepareTTF("Score - 0123456789", kFont, kScoreSize); });
  pieces.emplace_back([] {
    eng::ParticleSystem::preload(kHealSparkle);
    eng::TextureCache::get().prefetch(kMoveAheadPicture);
  });
  pieces.emplace_back([] { eng::SoundEngine::get().prepareBackgroundMusic(kClearedMusic); });
  pieces.emplace_back([] { progress::prepareWrites(); });  // the clear's two saves
  return pieces;
}

void EndlessFightScene::prepareLevelMoments() {
  for (const auto& piece : levelMomentPieces()) piece();
  // The score labels made ahead belong to one fight.
  scoresMadeAhead().clear();
  static const int hook = eng::Director::get().addStepHook(makeScoresAhead);
  (void)hook;
}

// Tests the row of the current level only, so at most one level is crossed
// per tick. The timer keeps running after a loss: a wave beaten after it is
// still crossed. A lost fight is never counted as a cleared stage, though
// (no clear in the progress files, no cleared panel over the game-over one),
// and a cleared one is at level 7, which has no row.
void EndlessFightScene::checkLevelCrossed(float) {
  const int level = levelValue;
  if (level >= 1 && level <= 5) {
    if (deductCopCountEndless <= waveThreshold(level, stageNumberEndless)) return;
    if (level < 5)
      crossToLevel(*this, level + 1);
    else
      bringInOpponent(*this);
  } else if (level == kOpponentLevel) {
    const DataSet* opponent = dataSet[kOpponentSlot].get();
    if (opponent && opponent->health <= 0 && !gameOverCheckEndless) clearStage(*this);
  }
}

// The fight's entry points to the progress files.
int EndlessFightScene::saveFile(const char* path, const char* text) {
  return progress::saveFile(path, text);
}
int EndlessFightScene::readScore(const char* path) {
  return progress::readFile(path);
}

}  // namespace zorvane
